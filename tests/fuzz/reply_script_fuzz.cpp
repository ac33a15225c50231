// Replies through the script that hands them to the page: whatever a reply holds, the script
// is one call of the callback runner with the right callback and exactly one JSON value, and
// that value is the reply's own (its bytes, its text, its JSON).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge/call.h"
#include "shell/bridge/message.h"
#include "web/utf8.h"

namespace {

using nlohmann::json;

[[noreturn]] void fail(const char* what, const std::string& script) {
  std::fprintf(stderr, "%s: %s\n", what, script.c_str());
  std::abort();
}

// The value the script passes to the runner for callback `id`; aborts if the script is not
// that one call.
std::string runner_call_prefix(std::uint32_t id) {
  return "window.__NOVRA_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
}

json passed_value(const std::string& script, std::uint32_t id) {
  const std::string prefix = runner_call_prefix(id);
  if (!script.starts_with(prefix) || !script.ends_with(')')) fail("not one runner call", script);
  const std::string_view value =
      std::string_view(script).substr(prefix.size(), script.size() - prefix.size() - 1);
  json parsed = json::parse(value, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) fail("the value is not one JSON value", script);
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using novra::shell::Reply;
  if (size < 3) return 0;
  const std::uint8_t kind = data[0];
  // Callback ids from small numbers to the largest 32-bit one.
  const std::uint32_t callback = static_cast<std::uint32_t>(data[1]) * 16843009u;
  const std::uint32_t error_callback = ~callback;
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

  switch (kind % 3) {
    case 0: {
      const std::vector<std::uint8_t> bytes(data + 3, data + size);
      const std::string script = reply_script(Reply::success(bytes), callback, error_callback);
      if (passed_value(script, callback) != json(bytes)) fail("bytes changed", script);
      break;
    }
    case 1: {
      const std::string script = reply_script(Reply::failure_text(text), callback, error_callback);
      const json value = passed_value(script, error_callback);
      if (!value.is_string()) fail("a failure text is not a string", script);
      if (value.get<std::string>() != novra::web::utf8_decode_lossy(text))
        fail("failure text changed", script);
      break;
    }
    default: {
      // A command's JSON answer. Text that is not JSON must never reach the page as code.
      const std::string script = reply_script(Reply::success(std::string(text)), callback, error_callback);
      const json given = json::parse(text, nullptr, /*allow_exceptions=*/false);
      if (given.is_discarded()) {
        // Whatever the builder answers instead, it is still one call with one JSON value.
        const bool to_callback = script.starts_with(runner_call_prefix(callback));
        (void)passed_value(script, to_callback ? callback : error_callback);
      } else if (passed_value(script, callback) != given) {
        fail("JSON answer changed", script);
      }
      break;
    }
  }
  return 0;
}
