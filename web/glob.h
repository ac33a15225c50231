#pragma once

// Shell-style glob patterns matched against a whole label (window and web-view labels).

#include <string_view>

namespace novra::web {

// "*" matches any run of code points, "/" included (labels are not paths); "?" one code
// point; "[...]" a class of code points with "a-z" ranges and "!" or "^" negation; "\" makes
// the next character literal. A "[" that starts no well-formed class matches itself.
// Pattern and text are UTF-8; bytes that are not valid UTF-8 count as one character each.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace novra::web
