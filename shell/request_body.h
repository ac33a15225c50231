#pragma once

// Reading a request body, or sizing a page message, under the cap the shell takes
// (kMaxRequestBody), whichever engine hands it over.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "shell/http.h"

namespace novra::shell {

// Reads the next bytes of a body into the buffer: how many were read, 0 at the end of the
// body, nothing when the stream failed.
using ReadBodyChunk = std::function<std::optional<std::size_t>(std::span<std::uint8_t> buffer)>;

// Reads a whole body. A body over `limit` is refused as soon as a read crosses the limit, and
// nothing beyond the limit is ever held for it; a failed read, or one that claims more bytes
// than the buffer holds, makes the body unreadable.
std::expected<std::vector<std::uint8_t>, BodyProblem> read_capped_body(const ReadBodyChunk& read,
                                                                       std::size_t limit = kMaxRequestBody);

// Puts a body read by read_capped_body into the request, or the reason it has none.
void set_request_body(HttpRequest& request, std::expected<std::vector<std::uint8_t>, BodyProblem> body);

// A page message arrives from the engine as UTF-16 text and is taken as UTF-8. Its UTF-8 form
// has at least one byte per UTF-16 unit, so a text longer than the cap is over it whatever it
// holds; an engine that can tell the length before handing over the text asks this first.
// Inline: the GTK layer's page bridge module asks it without linking the shell.
constexpr bool message_length_over_cap(std::size_t utf16_units) {
  return utf16_units > kMaxRequestBody;
}

// Whether the UTF-8 form of a UTF-16 message is over the cap, counted without making it
// (a lone surrogate counts as the three bytes of the U+FFFD that replaces it).
bool message_over_cap(std::u16string_view text);

}  // namespace novra::shell
