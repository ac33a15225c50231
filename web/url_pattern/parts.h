#pragma once

// The URL Pattern standard's pattern parser: one component's pattern text to a part list, and
// the part list to a regular expression and to the normalised pattern string.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"

namespace novra::web::url_pattern_detail {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type;
  std::u32string value;  // fixed text, or the custom regular expression
  PartModifier modifier;
  std::u32string name;
  std::u32string prefix;
  std::u32string suffix;
};

struct PatternOptions {
  std::optional<char32_t> delimiter{};
  std::optional<char32_t> prefix{};
  bool ignore_case = false;
};

inline constexpr PatternOptions kDefaultOptions{.delimiter = std::nullopt, .prefix = std::nullopt};
inline constexpr PatternOptions kHostnameOptions{.delimiter = U'.', .prefix = std::nullopt};
inline constexpr PatternOptions kPathnameOptions{.delimiter = U'/', .prefix = U'/'};

// Canonicalises fixed text of a component (an encoding callback of the standard).
using EncodingCallback = std::function<std::expected<std::u32string, Error>(std::u32string_view)>;

std::expected<std::vector<Part>, Error> parse_pattern_string(std::u32string_view input,
                                                             const PatternOptions& options,
                                                             const EncodingCallback& encode);

struct RegexpAndNames {
  std::string regexp;  // UTF-8, anchored at both ends
  std::vector<std::string> names;
  // The capture number of each name: a custom expression's own named groups capture too.
  std::vector<std::size_t> capture_numbers;
};
RegexpAndNames generate_regexp_and_names(const std::vector<Part>& parts, const PatternOptions& options);

std::u32string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

// Escapes the pattern syntax characters, so the text reads back as fixed text.
std::u32string escape_pattern_string(std::u32string_view input);

}  // namespace novra::web::url_pattern_detail
