#pragma once

// UTF-8 one code point at a time, for the parsers that work on code points.

#include <optional>
#include <string>
#include <string_view>

namespace novra::web {

// The code point whose strict UTF-8 form (no overlong forms, no surrogates, nothing above
// U+10FFFF) starts at text[index], advancing index past it. At a byte that starts no such
// form, nothing, and index stays where it was: each caller has its own rule for that byte.
std::optional<char32_t> next_utf8_code_point(std::string_view text, std::size_t& index);

// The text as code points; a byte that starts no strict form becomes U+FFFD on its own.
std::u32string to_code_points(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);
std::string to_utf8(std::u32string_view text);

// UTF-8 decode without BOM handling, re-encoded as UTF-8: each maximal invalid subsequence
// becomes U+FFFD, as the Encoding Standard's UTF-8 decoder does. Valid input comes back unchanged.
std::string utf8_decode_lossy(std::string_view bytes);

}  // namespace novra::web
