/*
 * Copies an engine request into plain values for the program, then turns the program's result back
 * into engine objects. read_scheme_request comes first; the request is later ended once, by
 * answer_scheme_request or fail_scheme_request. Nothing is kept here between those calls, so the
 * caller holds on to the request in between.
 */
#include "platform/gtk/scheme_exchange.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/request_body.h"
#include "shell/request_body.h"

namespace novra::platform {

shell::HttpRequest read_scheme_request(WebKitURISchemeRequest* request, bool read_body) {
  shell::HttpRequest result;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // The engine may give null here, and a std::string must not be built from a null pointer.
  result.method = method != nullptr ? method : "GET";
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  result.url = uri != nullptr ? uri : "";
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) result.headers.emplace_back(name, value);
  }
  if (!read_body) return result;
  // The stream is ours to release, hence adopt; it is null when the request has no body, which
  // then reads as an empty one.
  auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
  shell::set_request_body(result, read_request_body(stream.get(), shell::kMaxRequestBody));
  return result;
}

void answer_scheme_request(WebKitURISchemeRequest* request, const shell::HttpResponse& response) {
  // Copies the body, since the engine may still read the stream after response is gone.
  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  auto answer =
      adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
  webkit_uri_scheme_response_set_status(answer.get(), response.status,
                                        soup_status_get_phrase(response.status));
  // The engine takes the content type from its own field; fetch() reads it from the header
  // map, so it goes into both.
  if (auto content_type = shell::find_header(response.headers, "Content-Type")) {
    webkit_uri_scheme_response_set_content_type(answer.get(), std::string(*content_type).c_str());
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps repeated names, such as two Set-Cookie lines, as separate headers, where
  // replacing would keep just the last.
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // Takes ownership of the header map.
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void fail_scheme_request(WebKitURISchemeRequest* request, const Error& error) {
  GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, error.message.c_str());
  webkit_uri_scheme_request_finish_error(request, failure);
  g_error_free(failure);
}

}  // namespace novra::platform
