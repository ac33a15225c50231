#pragma once

// Code-point text for the URL pattern parsers, which the standard defines over code points.

#include <string>
#include <string_view>

namespace novra::web::url_pattern_detail {

// UTF-8 to code points; each invalid byte becomes U+FFFD (patterns are scalar-value strings).
std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

bool is_ascii_digit(char32_t c);
// The standard's "valid name code point": ID_Start (first) or ID_Continue, plus "$", "_" and
// the joiners.
bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace novra::web::url_pattern_detail
