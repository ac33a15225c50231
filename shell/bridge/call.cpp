/*
 * Turns a call's arguments into JSON on demand, builds the replies that commands give, and
 * delivers a reply through its sink once. A reply carries either JSON text or bytes, and its kind
 * says which to read.
 */
#include "shell/bridge/call.h"

#include "shell/bridge/json_text.h"

namespace novra::shell {

std::optional<nlohmann::json> json_arguments(const CallBody& body) {
  if (const auto* value = std::get_if<nlohmann::json>(&body)) return *value;
  if (const auto* checked = std::get_if<CheckedJsonText>(&body)) {
    // Checked when the call was read, so building it cannot fail.
    return nlohmann::json::parse(checked->text.begin(), checked->text.end(), nullptr,
                                 /*allow_exceptions=*/false);
  }
  return std::nullopt;
}

Reply Reply::success(std::string json_text) {
  return Reply{.kind = Kind::success_json, .json = std::move(json_text), .bytes = {}};
}

Reply Reply::success(std::vector<std::uint8_t> bytes) {
  return Reply{.kind = Kind::success_bytes, .json = {}, .bytes = std::move(bytes)};
}

Reply Reply::failure_text(std::string_view text) {
  return Reply{.kind = Kind::failure, .json = json_string_literal(text, JsonOutput::utf8), .bytes = {}};
}

bool ReplySink::reply(Reply reply) {
  if (!deliver_) return false;
  // Emptied before it runs, so a second reply made during the delivery finds nothing here and
  // returns false.
  Deliver deliver = std::exchange(deliver_, nullptr);
  deliver(std::move(reply));
  return true;
}

}  // namespace novra::shell
