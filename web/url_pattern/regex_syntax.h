#pragma once

// PCRE2 accepts more than an ECMAScript expression with the "v" flag, and reads some of the
// same text differently. This check rejects what ECMAScript rejects and what PCRE2 would read
// otherwise: PCRE2-only escapes, groups and verbs, possessive quantifiers, lone braces, and the
// class set operations PCRE2 lacks. So a pattern never means something other than written.

#include <expected>
#include <string_view>

#include "web/error.h"

namespace novra::web::url_pattern_detail {

std::expected<void, Error> check_ecmascript_regexp(std::string_view pattern);

}  // namespace novra::web::url_pattern_detail
