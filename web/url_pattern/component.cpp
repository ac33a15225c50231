/*
 * Compiles one component's pattern text and tests a compiled protocol against the special schemes.
 * compile_component parses the text once and derives both the regular expression and the
 * normalised pattern string from the same parts, so the two describe the same pattern. The first
 * step that fails ends the compilation with its error.
 */
#include "web/url_pattern/component.h"

#include <algorithm>

#include "web/url/scheme.h"
#include "web/url_pattern/text.h"

namespace novra::web::url_pattern_detail {

// https://urlpattern.spec.whatwg.org/#compile-a-component
std::expected<CompiledComponent, Error> compile_component(std::string_view input,
                                                          const EncodingCallback& encode,
                                                          const PatternOptions& options) {
  auto parts = parse_pattern_string(to_code_points(input), options, encode);
  if (!parts) return std::unexpected(parts.error());
  RegexpAndNames generated = generate_regexp_and_names(*parts, options);
  auto regexp = PatternRegex::compile(generated.regexp, options.ignore_case);
  if (!regexp) return std::unexpected(regexp.error());
  // group_names and group_captures run in parallel, one entry for each group. The parser has
  // already turned a custom (.*) into a full wildcard, so it doesn't set has_regexp_groups.
  return CompiledComponent{
      .pattern_string = to_utf8(generate_pattern_string(*parts, options)),
      .regexp = *std::move(regexp),
      .group_names = std::move(generated.names),
      .group_captures = std::move(generated.capture_numbers),
      .has_regexp_groups =
          std::ranges::any_of(*parts, [](const Part& part) { return part.type == PartType::regexp; }),
  };
}

// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme
bool matches_special_scheme(const CompiledComponent& protocol) {
  // Matching one scheme is enough, so http{s}? counts as special.
  return std::ranges::any_of(kSpecialSchemes,
                             [&](const SpecialScheme& scheme) { return protocol.regexp.test(scheme.name); });
}

}  // namespace novra::web::url_pattern_detail
