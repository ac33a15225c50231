#pragma once

// Turns a request to one of the program's URI schemes into a plain shell::HttpRequest, and a
// shell::HttpResponse back into the engine's answer.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <expected>

#include "shell/http.h"
#include "web/error.h"

namespace novra::platform {

// Method, address, headers and, when read_body is set, the body up to shell::kMaxRequestBody.
// A body over that size or one whose stream fails is not kept: body_problem says which.
shell::HttpRequest read_scheme_request(WebKitURISchemeRequest* request, bool read_body);

void answer_scheme_request(WebKitURISchemeRequest* request, const shell::HttpResponse& response);

// Fails the request as a network error (the page sees a failed fetch, not an HTTP status).
void fail_scheme_request(WebKitURISchemeRequest* request, const Error& error);

}  // namespace novra::platform
