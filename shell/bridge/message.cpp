/*
 * Translates the JSON a page posts into a BridgeCall, and a reply back into script text for that
 * page. parse_bridge_message reads the fields through small helpers that return an Error, and the
 * first one that fails ends the parse. The two callback numbers it reads come back later to
 * reply_script, which picks one by the outcome. Text from outside enters a script only as checked
 * JSON or as an escaped string literal.
 */
#include "shell/bridge/message.h"

#include <limits>

#include "shell/bridge/json_text.h"
#include "shell/bridge/names.h"
#include "web/url/url.h"

namespace novra::shell {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kMalformedReply = "the command's reply is not valid JSON";

// The pointer leads into the given object, so it holds only while that object lives and the member
// stays in place.
std::expected<const Json*, Error> member(const Json& object, std::string_view name) {
  auto found = object.find(name);
  if (found == object.end()) return std::unexpected(Error{missing_field_text(name)});
  return &*found;
}

std::expected<std::string, Error> text_member(const Json& object, std::string_view name) {
  auto value = member(object, name);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(Error{field_not_string_text(name)});
  return (*value)->get<std::string>();
}

std::expected<std::uint32_t, Error> callback_member(const Json& object, std::string_view name) {
  auto value = member(object, name);
  if (!value) return std::unexpected(value.error());
  const Json& number = **value;
  // Negative numbers and fractions are not stored as unsigned and fail here. The value is compared
  // at 64 bits before it is narrowed: 4294967295 passes, while 4294967296 is refused instead of
  // wrapping to 0.
  if (!number.is_number_unsigned() ||
      number.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(Error{"field \"" + std::string(name) + "\" must be an unsigned 32-bit number"});
  }
  return static_cast<std::uint32_t>(number.get<std::uint64_t>());
}

// The options' extra headers, text to text.
std::expected<Headers, Error> option_headers(const Json& message) {
  auto options = message.find("options");
  if (options == message.end() || options->is_null()) return Headers{};
  if (!options->is_object()) return std::unexpected(Error{"field \"options\" must be an object"});
  auto headers = options->find("headers");
  if (headers == options->end() || headers->is_null()) return Headers{};
  if (!headers->is_object()) return std::unexpected(Error{"field \"options.headers\" must be an object"});
  Headers result;
  for (const auto& [name, value] : headers->items()) {
    // One value that is not a string fails the whole call, so no header is dropped silently.
    if (!value.is_string()) {
      return std::unexpected(Error{"header \"" + name + "\" must be a string"});
    }
    result.emplace_back(name, value.get<std::string>());
  }
  return result;
}

}  // namespace

std::string missing_field_text(std::string_view name) {
  return "missing field \"" + std::string(name) + "\"";
}

std::string field_not_string_text(std::string_view name) {
  return "field \"" + std::string(name) + "\" must be a string";
}

std::expected<BridgeCall, Error> parse_bridge_message(std::string_view json, std::string_view page_url) {
  Json message;
  try {
    message = Json::parse(json);
  } catch (const Json::exception& error) {
    return std::unexpected(Error{error.what()});
  }
  if (!message.is_object()) return std::unexpected(Error{"message must be a JSON object"});

  BridgeCall call;
  auto command_key = text_member(message, "cmd");
  if (!command_key) return std::unexpected(command_key.error());
  call.command_key = std::move(*command_key);
  auto callback = callback_member(message, "callback");
  if (!callback) return std::unexpected(callback.error());
  call.callback = *callback;
  auto error_callback = callback_member(message, "error");
  if (!error_callback) return std::unexpected(error_callback.error());
  call.error_callback = *error_callback;
  auto payload = message.find("payload");
  // A missing payload becomes an empty object, but an explicit null stays null. The move leaves
  // the message's own payload emptied, so it must not be read from there afterwards.
  call.body = payload == message.end() ? Json::object() : std::move(*payload);
  auto headers = option_headers(message);
  if (!headers) return std::unexpected(headers.error());
  call.headers = std::move(*headers);
  auto invoke_key = text_member(message, kInvokeKeyMember);
  if (!invoke_key) return std::unexpected(invoke_key.error());
  call.invoke_key = std::move(*invoke_key);

  // The caller's address comes from the page_url argument, not from the message, so a message
  // cannot name its own origin.
  auto caller_url = web::parse_url(page_url);
  if (!caller_url) return std::unexpected(Error{"page address is not a valid URL"});
  call.caller_url = std::move(*caller_url);
  return call;
}

// Failures go to error_callback and successes to callback. With callback 7 and error_callback 8,
// the bytes 1 and 255 give runCallback(7, [1,255]), while a success whose text is empty or
// malformed goes to 8 with a fixed error text.
std::string reply_script(const Reply& reply, std::uint32_t callback, std::uint32_t error_callback) {
  std::string value;
  std::uint32_t id = reply.kind == Reply::Kind::failure ? error_callback : callback;
  if (reply.kind == Reply::Kind::success_bytes) {
    value = Json(reply.bytes).dump();  // bytes travel as an array of numbers
  } else if (Json::accept(reply.json)) {
    // JSON text is a JavaScript expression with no effect beyond its value.
    value = reply.json;
  } else {
    // Anything else would run as code in the page.
    value = json_string_literal(kMalformedReply);
    // The page must see a broken reply as a failure, even when the command reported success.
    id = error_callback;
  }
  return "window.__NOVRA_INTERNALS__.runCallback(" + std::to_string(id) + ", " + value + ")";
}

std::string console_error_script(std::string_view text) {
  // The literal uses the default ASCII form, so quotes and line breaks in the text are escaped and
  // cannot end the string early.
  return "console.error(" + json_string_literal(text) + ")";
}

}  // namespace novra::shell
