/*
 * Gives UrlPattern its out-of-line methods. Both create overloads return an error whatever their
 * input, test reports false and exec gives an empty optional. The eight named accessors share one
 * path: each passes its enumerator to component(), which looks up the entry in components_ and
 * hands back its pattern text by reference.
 */
#include "web/url_pattern.h"

namespace novra::web {

namespace url_pattern_detail {
// component() reads pattern_string through components_, so this definition has to come before it.
struct CompiledComponent {
  std::string pattern_string;
};
}  // namespace url_pattern_detail

std::expected<UrlPattern, Error> UrlPattern::create(std::string_view, std::optional<std::string_view>,
                                                    UrlPatternOptions) {
  return std::unexpected(Error{"URL patterns are not supported yet"});
}

std::expected<UrlPattern, Error> UrlPattern::create(const UrlPatternInit&, UrlPatternOptions) {
  return std::unexpected(Error{"URL patterns are not supported yet"});
}

std::expected<bool, Error> UrlPattern::test(const UrlPatternInput&, std::optional<std::string_view>) const {
  return false;
}

std::expected<std::optional<UrlPatternResult>, Error> UrlPattern::exec(
    const UrlPatternInput&, std::optional<std::string_view>) const {
  return std::nullopt;
}

bool UrlPattern::test(const Url&) const {
  return false;
}

const std::string& UrlPattern::component(UrlPatternComponent c) const {
  // The enumerator's value is the index, so the order of UrlPatternComponent and that of the
  // entries in components_ must stay the same. The entry has to be set before the call, and the
  // returned reference lasts as long as that entry.
  return components_[static_cast<std::size_t>(c)]->pattern_string;
}
const std::string& UrlPattern::protocol() const {
  return component(UrlPatternComponent::protocol);
}
const std::string& UrlPattern::username() const {
  return component(UrlPatternComponent::username);
}
const std::string& UrlPattern::password() const {
  return component(UrlPatternComponent::password);
}
const std::string& UrlPattern::hostname() const {
  return component(UrlPatternComponent::hostname);
}
const std::string& UrlPattern::port() const {
  return component(UrlPatternComponent::port);
}
const std::string& UrlPattern::pathname() const {
  return component(UrlPatternComponent::pathname);
}
const std::string& UrlPattern::search() const {
  return component(UrlPatternComponent::search);
}
const std::string& UrlPattern::hash() const {
  return component(UrlPatternComponent::hash);
}
bool UrlPattern::has_regexp_groups() const {
  return false;
}

}  // namespace novra::web
