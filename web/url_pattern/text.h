#pragma once

// Code-point text for the URL pattern parsers, which the standard defines over code points.

#include <string>
#include <string_view>

#include "web/ascii.h"
// Patterns are scalar-value strings: to_code_points and to_utf8 carry them between the forms.
#include "web/utf8.h"

namespace novra::web::url_pattern_detail {

// The standard's "valid name code point": ID_Start (first) or ID_Continue, plus "$", "_" and
// the joiners.
bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace novra::web::url_pattern_detail
