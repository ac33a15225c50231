/*
 * Answers every request with a "not implemented" error and every reply with a default response;
 * only bridge_text_response uses its arguments, copying status and text.
 */
#include "shell/bridge_request.h"

namespace novra::shell {

std::expected<AdmittedCall, Error> parse_bridge_request(const HttpRequest&) {
  return std::unexpected(Error{"not implemented"});
}

HttpResponse bridge_reply_response(const Reply&) {
  return {};
}

HttpResponse bridge_text_response(std::uint16_t status, std::string_view text) {
  HttpResponse response;
  response.status = status;
  response.body.assign(text.begin(), text.end());
  return response;
}

}  // namespace novra::shell
