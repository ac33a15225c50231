#pragma once

// Turns a request to one of the program's URI schemes into a plain shell::HttpRequest, and a
// shell::HttpResponse back into the engine's answer.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <expected>

#include "shell/http.h"
#include "web/error.h"

namespace novra::platform {

// Request bodies beyond this size are refused rather than read into memory.
inline constexpr std::size_t kMaxSchemeRequestBody = std::size_t{16} * 1024 * 1024;

std::expected<shell::HttpRequest, Error> read_scheme_request(WebKitURISchemeRequest* request);

void answer_scheme_request(WebKitURISchemeRequest* request, const shell::HttpResponse& response);

// Fails the request as a network error (the page sees a failed fetch, not an HTTP status).
void fail_scheme_request(WebKitURISchemeRequest* request, const Error& error);

}  // namespace novra::platform
