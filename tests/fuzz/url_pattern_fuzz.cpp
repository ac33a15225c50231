// Arbitrary bytes as a URL pattern (a whole-URL string, a string over a base, or one
// component of a dictionary), then matched. A built pattern's normalised component strings
// must build again, and after that build to themselves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/url_pattern/url_pattern.h"

namespace {

using novra::web::UrlPattern;
using novra::web::UrlPatternComponent;
using novra::web::UrlPatternInit;

// Long patterns only make the expressions slower, not different.
constexpr std::size_t kMaxPatternLength = 512;

std::optional<std::string>& member(UrlPatternInit& init, std::size_t component) {
  std::optional<std::string>* members[] = {&init.protocol, &init.username, &init.password, &init.hostname,
                                           &init.port,     &init.pathname, &init.search,   &init.hash};
  return *members[component % 8];
}

// A dictionary strips one trailing ":" from the protocol and one leading "?" or "#" from
// search and hash, so a normalised component that has one gets it doubled on the way back in.
std::string as_dictionary_value(UrlPatternComponent component, std::string value) {
  if (component == UrlPatternComponent::protocol && value.ends_with(':')) return value + ':';
  if (component == UrlPatternComponent::search && value.starts_with('?')) return '?' + value;
  if (component == UrlPatternComponent::hash && value.starts_with('#')) return '#' + value;
  return value;
}

// The normalised component strings, built again as a dictionary.
UrlPattern rebuilt(const UrlPattern& pattern) {
  UrlPatternInit init;
  for (std::size_t c = 0; c < novra::web::kUrlPatternComponentCount; ++c) {
    const auto component = static_cast<UrlPatternComponent>(c);
    member(init, c) = as_dictionary_value(component, pattern.component(component));
  }
  auto again = UrlPattern::create(init);
  if (!again) {
    std::fprintf(stderr, "normalised pattern does not build: %s\n", again.error().message.c_str());
    for (std::size_t c = 0; c < novra::web::kUrlPatternComponentCount; ++c) {
      std::fprintf(stderr, "  component %zu: \"%s\"\n", c,
                   pattern.component(static_cast<UrlPatternComponent>(c)).c_str());
    }
    std::abort();
  }
  return *std::move(again);
}

// Fixed text is canonicalised piece by piece between the other parts, so one rebuild may still
// canonicalise pieces that now stand together ("/base/" and ".." become "/"); from then on the
// strings must stay as they are.
void require_stable(const UrlPattern& pattern) {
  const UrlPattern once = rebuilt(pattern);
  const UrlPattern twice = rebuilt(once);
  for (std::size_t c = 0; c < novra::web::kUrlPatternComponentCount; ++c) {
    const auto component = static_cast<UrlPatternComponent>(c);
    if (twice.component(component) != once.component(component)) {
      std::fprintf(stderr, "component %zu: \"%s\" normalises again to \"%s\"\n", c,
                   once.component(component).c_str(), twice.component(component).c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxPatternLength + 1) return 0;
  const std::uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::expected<UrlPattern, novra::Error> pattern = std::unexpected(novra::Error{});
  switch (mode % 3) {
    case 0:
      pattern = UrlPattern::create(text);
      break;
    case 1:
      pattern =
          UrlPattern::create(text, "https://example.com/base/path?q#h", {.ignore_case = (mode & 8) != 0});
      break;
    default: {
      UrlPatternInit init;
      member(init, mode >> 2) = text;
      pattern = UrlPattern::create(init);
      break;
    }
  }
  if (!pattern) return 0;
  require_stable(*pattern);
  (void)pattern->test(std::string("http://localhost:8081/"));
  (void)pattern->exec(text, "https://example.com/");
  return 0;
}
