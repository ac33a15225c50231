#pragma once

// Reads the body of a request to one of the program's URI schemes from the engine's stream,
// refusing a body over a limit without holding more of it than the limit.

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

#include "shell/http.h"

namespace novra::platform {

// A missing stream is an empty body. A read error or a body longer than `limit` is refused
// with the reason.
std::expected<std::vector<std::uint8_t>, shell::BodyProblem> read_request_body(GInputStream* stream,
                                                                               std::size_t limit);

}  // namespace novra::platform
