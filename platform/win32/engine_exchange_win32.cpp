/*
 * Carries an intercepted request from the engine's COM objects into the shell's plain types, and
 * the shell's response back. The method, address and headers are read first; the body comes in
 * through a separate call that fills the same request object. Failures are returned as an Error,
 * except those of the body, which are recorded in the request itself.
 */
#include "platform/win32/engine_exchange_win32.h"

#include <string>

#include "platform/win32/webview2/com_text.h"
#include "platform/windows/text_windows.h"
#include "shell/request_body.h"

namespace novra::platform::win32 {
namespace {

using webview2::ComRef;
using webview2::hresult_error;
using webview2::take_co_text;

// Entries are appended in the iterator's order, and repeated names are not merged here. A header
// that cannot be read fails the whole list.
std::expected<shell::Headers, Error> read_headers(webview2::ICoreWebView2WebResourceRequest& request) {
  ComRef<webview2::ICoreWebView2HttpRequestHeaders> headers;
  if (const HRESULT result = request.get_Headers(headers.out()); FAILED(result))
    return std::unexpected(hresult_error("reading the request headers", result));
  ComRef<webview2::ICoreWebView2HttpHeadersCollectionIterator> iterator;
  if (const HRESULT result = headers->GetIterator(iterator.out()); FAILED(result))
    return std::unexpected(hresult_error("reading the request headers", result));
  shell::Headers read;
  BOOL has_current = FALSE;
  // An empty collection has no current header, so the loop is not entered and the result is an
  // empty list.
  while (SUCCEEDED(iterator->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (const HRESULT result = iterator->GetCurrentHeader(&name, &value); FAILED(result))
      return std::unexpected(hresult_error("reading a request header", result));
    read.emplace_back(take_co_text(name), take_co_text(value));
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next)) || !has_next) break;
  }
  return read;
}

// "Name: value" lines joined by CRLF, the form the environment takes.
std::expected<std::wstring, Error> header_text(const shell::Headers& headers) {
  std::string text;
  for (const auto& [name, value] : headers) {
    // The separator goes before each line but the first: A=1 and B=2 give "A: 1", CRLF, "B: 2"
    // with no CRLF at the end, and no headers give an empty string.
    if (!text.empty()) text += "\r\n";
    text += name + ": " + value;
  }
  return to_wide(text);
}

}  // namespace

std::expected<shell::HttpRequest, Error> read_engine_request(
    webview2::ICoreWebView2WebResourceRequest& request) {
  shell::HttpRequest read;
  LPWSTR method = nullptr;
  if (const HRESULT result = request.get_Method(&method); FAILED(result))
    return std::unexpected(hresult_error("reading the request method", result));
  read.method = take_co_text(method);
  LPWSTR uri = nullptr;
  if (const HRESULT result = request.get_Uri(&uri); FAILED(result))
    return std::unexpected(hresult_error("reading the request address", result));
  read.url = take_co_text(uri);
  auto headers = read_headers(request);
  if (!headers) return std::unexpected(std::move(headers.error()));
  read.headers = std::move(*headers);
  return read;
}

// Expects the request that read_engine_request filled. Without content it leaves that request
// untouched.
void read_engine_request_body(webview2::ICoreWebView2WebResourceRequest& request, shell::HttpRequest& read) {
  ComRef<IStream> content;
  if (FAILED(request.get_Content(content.out()))) {
    read.body_problem = shell::BodyProblem::unreadable;
    return;
  }
  if (!content) return;  // no body
  // A failed read gives nullopt, which keeps it apart from a count of 0. The callback refers to
  // the local stream, so it is valid only during this call.
  shell::set_request_body(read, shell::read_capped_body([&content](std::span<std::uint8_t> buffer) {
                            ULONG count = 0;
                            // S_FALSE is a short read at the end of the stream.
                            const HRESULT result =
                                content->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &count);
                            return FAILED(result) ? std::nullopt : std::optional<std::size_t>(count);
                          }));
}

std::expected<ComRef<webview2::ICoreWebView2WebResourceResponse>, Error> make_engine_response(
    webview2::ICoreWebView2Environment& environment, const shell::HttpResponse& response) {
  auto headers = header_text(response.headers);
  if (!headers) return std::unexpected(Error{"a response header is not UTF-8"});
  // The result is dereferenced below without a check, which holds as long as reason_phrase returns
  // plain ASCII.
  auto reason = to_wide(reason_phrase(response.status));
  // The stream holds its own copy of the body.
  auto body = ComRef<IStream>::adopt(
      SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())));
  // SHCreateMemStream signals failure by null alone, so there is no HRESULT to put into the error.
  if (!body) return std::unexpected(Error{"no memory for the response body"});
  ComRef<webview2::ICoreWebView2WebResourceResponse> made;
  if (const HRESULT result = environment.CreateWebResourceResponse(
          body.get(), response.status, reason->c_str(), headers->c_str(), made.out());
      FAILED(result))
    return std::unexpected(hresult_error("making a response", result));
  return made;
}

// The views point at string literals and so stay valid for the whole run. A status outside the
// table, such as 418, gets an empty phrase, and make_engine_response still passes its number on.
std::string_view reason_phrase(std::uint16_t status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 500:
      return "Internal Server Error";
    default:
      return "";
  }
}

}  // namespace novra::platform::win32
