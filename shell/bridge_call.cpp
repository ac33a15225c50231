#include "shell/bridge_call.h"

namespace novra::shell {

Reply Reply::success(std::string json_text) {
  return Reply{.kind = Kind::success_json, .json = std::move(json_text), .bytes = {}};
}

Reply Reply::success(std::vector<std::uint8_t> bytes) {
  return Reply{.kind = Kind::success_bytes, .json = {}, .bytes = std::move(bytes)};
}

Reply Reply::failure_text(std::string_view text) {
  // Texts may quote page input (a command key), so invalid UTF-8 must not make dump() throw.
  return Reply{
      .kind = Kind::failure,
      .json =
          nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
      .bytes = {}};
}

bool ReplySink::reply(Reply reply) {
  if (replied_) return false;
  replied_ = true;
  if (deliver_) deliver_(std::move(reply));
  return true;
}

}  // namespace novra::shell
