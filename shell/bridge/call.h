#pragma once

// One call through the content bridge as the shell holds it once parsed, and the one-shot
// sink through which its reply goes back to the page.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/http.h"
#include "web/url/url.h"

namespace novra::shell {

// Which web view a call or request came from. The platform fills it in.
struct WebViewIdentity {
  std::string window_label;
  std::string webview_label;
};

// JSON arguments exactly as a request sent them, already checked to be well-formed. They are
// built into a value only when a command reads them: most calls are refused before that, and
// building costs more than checking.
struct CheckedJsonText {
  std::vector<std::uint8_t> text;
  bool operator==(const CheckedJsonText&) const = default;
};

// A call's arguments: a JSON value (bridge messages), checked JSON text (bridge requests) or
// raw bytes.
using CallBody = std::variant<nlohmann::json, std::vector<std::uint8_t>, CheckedJsonText>;

// The arguments as a JSON value; nothing when they are raw bytes.
std::optional<nlohmann::json> json_arguments(const CallBody& body);

struct BridgeCall {
  std::string command_key;
  std::uint32_t callback = 0;
  std::uint32_t error_callback = 0;
  web::Url caller_url;  // the calling page (bridge request: its Origin)
  CallBody body;
  Headers headers;
  std::string invoke_key;
};

struct Reply {
  enum class Kind { success_json, success_bytes, failure };
  Kind kind = Kind::failure;
  std::string json;                 // JSON text for success_json and failure
  std::vector<std::uint8_t> bytes;  // for success_bytes

  static Reply success(std::string json_text);
  static Reply success(std::vector<std::uint8_t> bytes);
  // A failure whose value is the given text as a JSON string.
  static Reply failure_text(std::string_view text);
};

// Delivers at most one reply; later replies are ignored. Dropping a sink unused sends nothing.
// A sink owns whatever it delivers to, so a group may keep it and reply after the call that
// handed it over has returned; it is moved, never copied, so only one holder can reply.
class ReplySink {
 public:
  using Deliver = std::function<void(Reply)>;
  explicit ReplySink(Deliver deliver) : deliver_(std::move(deliver)) {}
  ReplySink(ReplySink&& other) noexcept : deliver_(std::exchange(other.deliver_, nullptr)) {}
  ReplySink& operator=(ReplySink&& other) noexcept {
    deliver_ = std::exchange(other.deliver_, nullptr);
    return *this;
  }
  ReplySink(const ReplySink&) = delete;
  ReplySink& operator=(const ReplySink&) = delete;

  // Returns false (and does nothing) when a reply went out already.
  bool reply(Reply reply);

 private:
  Deliver deliver_;  // emptied by the first reply
};

}  // namespace novra::shell
