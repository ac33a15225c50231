/*
 * Answers every message with a "not implemented" error and returns empty text for both scripts,
 * whatever the arguments.
 */
#include "shell/bridge_message.h"

namespace novra::shell {

std::expected<AdmittedCall, Error> parse_bridge_message(std::string_view, std::string_view) {
  return std::unexpected(Error{"not implemented"});
}

std::string reply_script(const Reply&, std::uint32_t, std::uint32_t) {
  return {};
}

std::string console_error_script(std::string_view) {
  return {};
}

}  // namespace novra::shell
