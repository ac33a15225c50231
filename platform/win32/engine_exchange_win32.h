#pragma once

// Between the engine's intercepted requests and the shell's plain values: an engine request
// read into an HttpRequest, and an HttpResponse made into an engine response by the
// environment.

#include <cstdint>
#include <expected>
#include <string_view>

#include "platform/win32/webview2/com_ref.h"
#include "shell/http.h"
#include "web/error.h"

namespace novra::platform::win32 {

// Method, address and headers; the body is read apart, only for a handler that looks at it.
std::expected<shell::HttpRequest, Error> read_engine_request(
    webview2::ICoreWebView2WebResourceRequest& request);

// The body up to shell::kMaxRequestBody into read.body; a body over that size, or one whose
// stream cannot be had or fails, is not kept and read.body_problem says which.
void read_engine_request_body(webview2::ICoreWebView2WebResourceRequest& request, shell::HttpRequest& read);

std::expected<webview2::ComRef<webview2::ICoreWebView2WebResourceResponse>, Error> make_engine_response(
    webview2::ICoreWebView2Environment& environment, const shell::HttpResponse& response);

// The standard reason phrase of an HTTP status ("OK", "Method Not Allowed"), "" when unknown.
std::string_view reason_phrase(std::uint16_t status);

}  // namespace novra::platform::win32
