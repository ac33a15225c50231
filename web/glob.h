#pragma once

// Shell-style glob patterns matched against a whole label (window and web-view labels).

#include <expected>
#include <string_view>

#include "web/error.h"

namespace novra::web {

// "*" matches any run of code points, "/" included (labels are not paths); "?" one code
// point; "[...]" a class of code points with "a-z" ranges and "!" or "^" negation; "\" makes
// the next character literal. A "[" that starts no well-formed class matches itself.
// Pattern and text are UTF-8; bytes that are not valid UTF-8 count as one character each.
bool glob_match(std::string_view pattern, std::string_view text);

// Fails for a pattern that glob_match would read partly as literal text against the writer's
// likely intent: an unclosed class, a reversed range, or a trailing "\".
std::expected<void, Error> validate_glob(std::string_view pattern);

}  // namespace novra::web
