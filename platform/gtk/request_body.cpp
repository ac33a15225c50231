/*
 * Bridges a GInputStream to shell::read_capped_body, which asks the lambda for one chunk at a time
 * and is handed the limit to enforce.
 */
#include "platform/gtk/request_body.h"

#include <memory>

#include "platform/gtk/gobject_ref.h"
#include "shell/request_body.h"

namespace novra::platform {

std::expected<std::vector<std::uint8_t>, shell::BodyProblem> read_request_body(GInputStream* stream,
                                                                               std::size_t limit) {
  if (stream == nullptr) return std::vector<std::uint8_t>{};
  return shell::read_capped_body(
      [stream](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        GError* raw_error = nullptr;
        const gssize count = g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &raw_error);
        // The page learns only that the body could not be read, not why.
        const std::unique_ptr<GError, GErrorDeleter> error(raw_error);
        // GIO returns -1 on failure and 0 at the end of the stream; the 0 passes on as a count, so
        // only a failure becomes nullopt.
        if (count < 0) return std::nullopt;
        return static_cast<std::size_t>(count);
      },
      limit);
}

}  // namespace novra::platform
