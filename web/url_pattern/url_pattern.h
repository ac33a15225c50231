#pragma once

// WHATWG URL Pattern Standard: patterns over the eight URL components, built from a pattern
// string (with an optional base URL) or from a dictionary of components, and matched against
// URLs with test and exec.

#include <array>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "web/error.h"
#include "web/url/url.h"

namespace novra::web {

// The standard's URLPatternInit dictionary: a missing member is std::nullopt.
struct UrlPatternInit {
  std::optional<std::string> protocol{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<std::string> hostname{};
  std::optional<std::string> port{};
  std::optional<std::string> pathname{};
  std::optional<std::string> search{};
  std::optional<std::string> hash{};
  std::optional<std::string> base_url{};
};

struct UrlPatternOptions {
  bool ignore_case = false;
};

// What a pattern is built from or matched against: a URL string or a dictionary.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

// The components in the standard's order; indexes into the per-component arrays below.
enum class UrlPatternComponent : std::size_t {
  protocol,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
};
inline constexpr std::size_t kUrlPatternComponentCount = 8;

struct UrlPatternComponentResult {
  std::string input;
  // Group name to the matched text, in the pattern's group order; nullopt for a group that
  // did not take part in the match.
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternResult {
  std::vector<UrlPatternInput> inputs;
  std::array<UrlPatternComponentResult, kUrlPatternComponentCount> components;
  const UrlPatternComponentResult& operator[](UrlPatternComponent c) const {
    return components[static_cast<std::size_t>(c)];
  }
};

namespace url_pattern_detail {
struct CompiledComponent;
}

// Immutable once built; copies share the compiled expressions, and matching is safe from
// several threads at once.
class UrlPattern {
 public:
  // new URLPattern(input, baseURL, options)
  static std::expected<UrlPattern, Error> create(std::string_view input,
                                                 std::optional<std::string_view> base_url = std::nullopt,
                                                 UrlPatternOptions options = {});
  // new URLPattern(init, options)
  static std::expected<UrlPattern, Error> create(const UrlPatternInit& init, UrlPatternOptions options = {});

  // test() and exec(): an error where the standard throws (a dictionary given with a base
  // URL), otherwise whether / how the input matches. An input that is no URL does not match.
  std::expected<bool, Error> test(const UrlPatternInput& input,
                                  std::optional<std::string_view> base_url = std::nullopt) const;
  std::expected<std::optional<UrlPatternResult>, Error> exec(
      const UrlPatternInput& input, std::optional<std::string_view> base_url = std::nullopt) const;
  // Matching an already parsed URL.
  bool test(const Url& url) const;

  // The normalised pattern string of each component (the standard's getters).
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;
  const std::string& component(UrlPatternComponent c) const;
  bool has_regexp_groups() const;

 private:
  UrlPattern() = default;
  std::array<std::shared_ptr<const url_pattern_detail::CompiledComponent>, kUrlPatternComponentCount>
      components_;
};

}  // namespace novra::web
