#pragma once

// Reads the body of a request to one of the program's URI schemes from the engine's stream,
// refusing a body over a limit without holding more of it than the limit.

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "web/error.h"

namespace novra::platform {

// The error text of a body over the limit.
inline constexpr std::string_view kRequestBodyTooLarge = "request body too large";

// A missing stream is an empty body. A read error or a body longer than `limit` is an error.
std::expected<std::vector<std::uint8_t>, Error> read_request_body(GInputStream* stream, std::size_t limit);

}  // namespace novra::platform
