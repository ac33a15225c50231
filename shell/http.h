#pragma once

// Plain request and response values exchanged between the platform layer and the shell's
// scheme handlers (own origin, bridge). The platform turns engine objects into these and back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace novra::shell {

// Header fields in order; names compared case-insensitively by the helpers below.
using Headers = std::vector<std::pair<std::string, std::string>>;

// The largest request body, or page message, the shell takes. The platform reads no further.
inline constexpr std::size_t kMaxRequestBody = std::size_t{16} * 1024 * 1024;

// Why a request's body is missing, when it is.
enum class BodyProblem {
  none,
  too_large,   // over kMaxRequestBody; nothing beyond the cap was kept
  unreadable,  // the engine's stream failed
};

struct HttpRequest {
  std::string method;  // "GET", "POST", "OPTIONS", ...
  std::string url;     // the whole request address as the engine gives it
  Headers headers;
  std::vector<std::uint8_t> body;  // empty unless body_problem is none
  BodyProblem body_problem = BodyProblem::none;
};

struct HttpResponse {
  std::uint16_t status = 200;
  Headers headers;  // in the order they are to be sent
  std::vector<std::uint8_t> body;
  // Leave the request unanswered: the page's fetch never settles (a dropped bridge call).
  bool no_reply = false;
};

// First value of the named header (ASCII case-insensitive), if any.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

// The address up to its first "?" or "#".
std::string_view without_query_and_fragment(std::string_view address);

}  // namespace novra::shell
