#include "platform/gtk/request_body.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gtk/gobject_ref.h"

namespace novra::platform {

std::expected<std::vector<std::uint8_t>, Error> read_request_body(GInputStream* stream, std::size_t limit) {
  std::vector<std::uint8_t> body;
  if (stream == nullptr) return body;
  std::uint8_t chunk[16384];
  for (;;) {
    GError* raw_error = nullptr;
    const gssize count = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &raw_error);
    if (count < 0) {
      std::unique_ptr<GError, GErrorDeleter> error(raw_error);
      return std::unexpected(Error{std::string("cannot read the request body: ") +
                                   (error != nullptr ? error->message : "unknown error")});
    }
    if (count == 0) return body;
    if (static_cast<std::size_t>(count) > limit - body.size()) {
      return std::unexpected(Error{std::string(kRequestBodyTooLarge)});
    }
    // Grow geometrically, but never past the limit: an over-limit body is refused before
    // anything beyond the limit is held for it.
    const std::size_t needed = body.size() + static_cast<std::size_t>(count);
    if (needed > body.capacity()) body.reserve(std::min(limit, std::max(needed, 2 * body.capacity())));
    body.insert(body.end(), chunk, chunk + count);
  }
}

}  // namespace novra::platform
