/*
 * Collects a request body chunk by chunk under a byte limit, stores the result or its failure in a
 * request, and measures a UTF-16 message in UTF-8 bytes. Failures travel as BodyProblem values, so
 * a request ends with either its bytes or the reason it has none.
 */
#include "shell/request_body.h"

#include <algorithm>
#include <array>

namespace novra::shell {

std::expected<std::vector<std::uint8_t>, BodyProblem> read_capped_body(const ReadBodyChunk& read,
                                                                       std::size_t limit) {
  std::vector<std::uint8_t> body;
  std::array<std::uint8_t, 16384> chunk;
  for (;;) {
    const std::optional<std::size_t> count = read(chunk);
    if (!count || *count > chunk.size()) return std::unexpected(BodyProblem::unreadable);
    if (*count == 0) return body;
    // The size held never exceeds limit, so this subtraction cannot wrap. With limit 10 and 8
    // bytes held, a read of 2 fits and a read of 3 is refused.
    if (*count > limit - body.size()) return std::unexpected(BodyProblem::too_large);
    // Grow geometrically, but never past the limit: an over-limit body is refused before
    // anything beyond the limit is held for it.
    const std::size_t needed = body.size() + *count;
    // Here needed is at most limit, so the capped request still covers it: capacity 16384, needed
    // 20000 and limit 30000 reserve 30000, not 32768.
    if (needed > body.capacity()) body.reserve(std::min(limit, std::max(needed, 2 * body.capacity())));
    body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*count));
  }
}

void set_request_body(HttpRequest& request, std::expected<std::vector<std::uint8_t>, BodyProblem> body) {
  if (body) {
    request.body = std::move(*body);
    request.body_problem = BodyProblem::none;
  } else {
    request.body.clear();
    request.body_problem = body.error();
  }
}

bool message_over_cap(std::u16string_view text) {
  // Besides saving the scan, this bounds size below to three bytes per unit of a capped length.
  if (message_length_over_cap(text.size())) return true;
  std::size_t size = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit < 0x80) {
      size += 1;
    } else if (unit < 0x800) {
      size += 2;
    } else if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
               text[at + 1] <= 0xDFFF) {
      size += 4;  // a surrogate pair: one code point above U+FFFF
      ++at;
    } else {
      size += 3;
    }
  }
  return size > kMaxRequestBody;
}

}  // namespace novra::shell
