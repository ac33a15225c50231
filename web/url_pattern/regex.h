#pragma once

// The regular expressions of URL patterns, compiled with PCRE2 to behave as ECMAScript
// expressions with the "u" flag as far as PCRE2 allows.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"

namespace novra::web::url_pattern_detail {

class PatternRegex {
 public:
  static std::expected<PatternRegex, Error> compile(std::string_view pattern, bool ignore_case);

  // Capture groups 1..n of a match over the whole subject, nullopt for a group that took no
  // part; nothing when the subject does not match or matching hits its resource limits.
  std::optional<std::vector<std::optional<std::string>>> exec(std::string_view subject) const;
  bool test(std::string_view subject) const;

 private:
  std::shared_ptr<const void> code_;  // pcre2_code, kept opaque so PCRE2 stays out of this header
};

}  // namespace novra::web::url_pattern_detail
