#pragma once

// The bridge-request road: a POST to ipc://localhost/<key> parsed into a call, and a reply
// turned back into the response the page's fetch reads.

#include <expected>

#include "shell/bridge/call.h"
#include "shell/bridge/origin_cache.h"
#include "shell/http.h"
#include "web/error.h"

namespace novra::shell {

// Parses path, content type, invoke key, Origin, both callback headers and body, in that
// order, stopping at the first failure with its text. The call keeps the request's headers.
std::expected<BridgeCall, Error> parse_bridge_request(HttpRequest request, OriginCache& origins);

// 200 with the response-status header "ok" or "error" and the reply's body.
HttpResponse bridge_reply_response(const Reply& reply);

// The answer to "OPTIONS": 200, "Access-Control-Allow-Headers: *", no body.
HttpResponse bridge_options_response();

// The answer to a call that admission dropped without a reply (a wrong invoke key): the
// request is left unanswered. Should an engine answer it anyway, 204 without the
// response-status header is what the page's call operation reads as "no reply".
HttpResponse dropped_call_response();

// Any other answer: the given status, "text/plain" and the text. Both carry the CORS headers.
HttpResponse bridge_text_response(std::uint16_t status, std::string_view text);

}  // namespace novra::shell
