/*
 * Turns an HTTP request into a BridgeCall, and replies into HTTP responses. parse_bridge_request
 * takes the command key from the path, checks the headers one by one through small helpers that
 * each return a value or an error text, and converts the body last, by the content type found at
 * the start. The response builders set status, headers and body, then pass through with_cors, so
 * all of them carry the same two CORS headers.
 */
#include "shell/bridge/request.h"

#include "shell/bridge/headers.h"
#include "shell/bridge/names.h"
#include "shell/bridge/text.h"
#include "web/mime/mime_type.h"
#include "web/url/url.h"

namespace novra::shell {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

// The path of an absolute address as the engine gives it: after the authority, before any
// query or fragment.
std::string_view request_path(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return {};
  address.remove_prefix(scheme_end + 3);
  address = without_query_and_fragment(address);
  const auto slash = address.find('/');
  return slash == std::string_view::npos ? std::string_view{} : address.substr(slash);
}

std::expected<std::string_view, Error> required_text_header(const Headers& headers, std::string_view name) {
  auto value = find_header(headers, name);
  if (!value) return std::unexpected(Error{fill_braces("missing {} header", name)});
  if (!is_visible_header_text(*value)) {
    return std::unexpected(Error{fill_braces("{} header value must be a string", name)});
  }
  return *value;
}

// Three failures keep separate texts: a missing header, a value that is not visible text, and text
// that parse_callback_number does not accept.
std::expected<std::uint32_t, Error> callback_header(const Headers& headers, std::string_view name) {
  auto text = required_text_header(headers, name);
  if (!text) return std::unexpected(text.error());
  auto number = parse_callback_number(*text);
  if (!number) return std::unexpected(Error{fill_braces("{} header value must be a numeric string", name)});
  return *number;
}

std::expected<web::MimeType, Error> content_type(const Headers& headers) {
  auto value = find_header(headers, "Content-Type");
  // A missing or unreadable type counts as raw bytes and is not an error; only a readable value
  // that fails to parse is refused.
  if (!value || !is_visible_header_text(*value)) return web::MimeType{"application", "octet-stream", {}};
  // The page scripts send exactly these; parsing them would give the same values.
  if (*value == kJson) return web::MimeType{"application", "json", {}};
  if (*value == kOctetStream) return web::MimeType{"application", "octet-stream", {}};
  auto parsed = web::parse_mime_type(*value);
  if (!parsed) return std::unexpected(Error{"unknown content type"});
  return parsed;
}

// The JSON reader's own text for a body that failed the check: what it met and where.
std::string json_reader_error(const std::vector<std::uint8_t>& text) {
  // Parses a second time just to obtain the exception's message, so the cost falls only on bodies
  // already refused by accept.
  try {
    [[maybe_unused]] const auto value = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    return error.what();
  }
  return "invalid JSON";
}

std::expected<CallBody, Error> call_body(const web::MimeType& type, std::vector<std::uint8_t> body) {
  const bool is_application = type.type == "application";
  if (is_application && type.subtype == "octet-stream") return CallBody{std::move(body)};
  if (is_application && type.subtype == "json") {
    // An empty body is not valid JSON and would fail the check below, so it stands for an empty
    // object.
    if (body.empty()) return CallBody{nlohmann::json::object()};
    if (!nlohmann::json::accept(body.begin(), body.end()))
      return std::unexpected(Error{json_reader_error(body)});
    // The body stays as checked text; no JSON value is built from it here.
    return CallBody{CheckedJsonText{std::move(body)}};
  }
  return std::unexpected(Error{fill_braces("content type {} is not implemented", type.serialize())});
}

HttpResponse with_cors(HttpResponse response) {
  response.headers.reserve(response.headers.size() + 2);
  // The second header matters to page scripts: without it, a cross-origin fetch hides the
  // response-status header from them.
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  response.headers.emplace_back("Access-Control-Expose-Headers", std::string(kResponseStatusHeader));
  return response;
}

}  // namespace

std::expected<BridgeCall, Error> parse_bridge_request(HttpRequest request, OriginCache& origins) {
  BridgeCall call;
  std::string_view path = request_path(request.url);
  if (path.starts_with('/')) path.remove_prefix(1);
  // Decoding follows the removal of the leading slash, so an encoded slash, %2F, stays part of the
  // key.
  call.command_key = web::percent_decode_utf8_lossy(path);

  auto type = content_type(request.headers);
  if (!type) return std::unexpected(type.error());

  auto invoke_key = required_text_header(request.headers, kInvokeKeyHeader);
  if (!invoke_key) return std::unexpected(invoke_key.error());
  call.invoke_key = *invoke_key;

  auto origin = find_header(request.headers, "Origin");
  if (!origin) return std::unexpected(Error{"missing Origin header"});
  if (!is_visible_header_text(*origin)) return std::unexpected(Error{"Origin header value must be a string"});
  auto caller_url = origins.parse(*origin);
  if (!caller_url) return std::unexpected(Error{"Origin header is not a valid URL"});
  call.caller_url = std::move(*caller_url);

  auto callback = callback_header(request.headers, kCallbackHeader);
  if (!callback) return std::unexpected(callback.error());
  call.callback = *callback;
  auto error_callback = callback_header(request.headers, kErrorCallbackHeader);
  if (!error_callback) return std::unexpected(error_callback.error());
  call.error_callback = *error_callback;

  // The type was parsed before the other headers, but whether it is supported is decided here. A
  // text/plain request without an invoke key therefore reports the missing key.
  auto body = call_body(*type, std::move(request.body));
  if (!body) return std::unexpected(body.error());
  call.body = std::move(*body);
  // Moved only now, because the header lookups above read request.headers.
  call.headers = std::move(request.headers);
  return call;
}

HttpResponse bridge_reply_response(const Reply& reply) {
  HttpResponse response;
  response.status = 200;
  // Room for the two headers set here and the two that with_cors adds.
  response.headers.reserve(4);
  const bool is_bytes = reply.kind == Reply::Kind::success_bytes;
  response.headers.emplace_back("Content-Type", std::string(is_bytes ? kOctetStream : kJson));
  // The status is 200 for failures too, so this header is what tells the page how the call ended.
  response.headers.emplace_back(std::string(kResponseStatusHeader),
                                reply.kind == Reply::Kind::failure ? "error" : "ok");
  if (is_bytes) {
    response.body = reply.bytes;
  } else {
    response.body.assign(reply.json.begin(), reply.json.end());
  }
  return with_cors(std::move(response));
}

HttpResponse bridge_text_response(std::uint16_t status, std::string_view text) {
  HttpResponse response;
  response.status = status;
  response.headers.reserve(3);
  response.headers.emplace_back("Content-Type", "text/plain");
  response.body.assign(text.begin(), text.end());
  return with_cors(std::move(response));
}

HttpResponse dropped_call_response() {
  HttpResponse response;
  response.status = 204;
  response.no_reply = true;
  return with_cors(std::move(response));
}

HttpResponse bridge_options_response() {
  HttpResponse response;
  response.status = 200;
  // The bridge's own request headers are not among those CORS lets through by default, so a
  // browser's preflight needs this permission.
  response.headers.emplace_back("Access-Control-Allow-Headers", "*");
  return with_cors(std::move(response));
}

}  // namespace novra::shell
