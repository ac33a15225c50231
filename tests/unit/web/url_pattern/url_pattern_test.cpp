#include "web/url_pattern/url_pattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "web/url/url.h"

namespace novra::web {
namespace {

UrlPattern make(std::string_view source) {
  auto pattern = UrlPattern::create(source);
  EXPECT_TRUE(pattern.has_value()) << source << ": " << (pattern ? "" : pattern.error().message);
  return pattern ? *std::move(pattern) : *UrlPattern::create("*://*");
}

bool matches_url(const UrlPattern& pattern, std::string_view address) {
  auto url = parse_url(address);
  EXPECT_TRUE(url.has_value()) << address;
  return url && pattern.test(*url);
}

TEST(UrlPattern, OriginPatternsMatchOnlyTheirOrigin) {
  const UrlPattern wallet = make("http://localhost:8081/*");
  const struct {
    std::string_view address;
    bool matches;
  } cases[] = {
      {"http://localhost:8081/", true},
      {"http://localhost:8081/wallet/send?to=x#top", true},
      {"HTTP://LOCALHOST:8081/", true},
      {"http://user:pw@localhost:8081/", true},  // credentials are wildcards unless given
      {"http://localhost:8082/", false},
      {"http://localhost/", false},
      {"https://localhost:8081/", false},
      {"http://localhost.evil.example:8081/", false},
      {"http://evil.example/http://localhost:8081/", false},
      {"novra://localhost/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches_url(wallet, c.address), c.matches) << c.address;
    // The parsed-URL overload agrees with the string one.
    EXPECT_EQ(wallet.test(std::string(c.address)).value_or(!c.matches), c.matches) << c.address;
  }
}

TEST(UrlPattern, RejectsMalformedAndForeignSyntax) {
  const std::string_view cases[] = {
      "https://example.com/(",             // unbalanced group
      "https://example.com/(?x)",          // a group may not start with "?"
      "https://example.com/:",             // a ":" without a name
      "https://example.com/:a/:a",         // a name used twice
      "https://example.com/{a",            // "{" without "}"
      "https://example.com/(a(b))",        // capturing group inside a group
      "https://example.com/(\\H)",         // PCRE2-only escape
      "https://example.com/(*UTF)",        // PCRE2 verb
      "https://example.com/(a++)",         // possessive quantifier
      "https://example.com/(a{)",          // lone brace
      "https://example.com/([[a-z]--a])",  // class set operation PCRE2 cannot do
      "https://example.com/((?R))",        // recursion
      "https://example.com:99999/",        // port out of range
      "https://exa mple.com/",             // forbidden host code point
      "/relative/without/base",
  };
  for (std::string_view source : cases) EXPECT_FALSE(UrlPattern::create(source).has_value()) << source;
  EXPECT_FALSE(UrlPattern::create("/foo", "not a url").has_value());
  EXPECT_FALSE(UrlPattern::create(UrlPatternInit{.base_url = "::"}).has_value());
}

TEST(UrlPattern, ExecReportsGroupsInPatternOrder) {
  const UrlPattern pattern = make("https://:sub.example.com/:product/(\\d+)/*");
  auto result = pattern.exec(std::string("https://shop.example.com/shoes/42/red/large"));
  ASSERT_TRUE(result.has_value() && result->has_value());
  const UrlPatternResult& r = **result;
  EXPECT_EQ(r[UrlPatternComponent::hostname].groups,
            (std::vector<std::pair<std::string, std::optional<std::string>>>{{"sub", "shop"}}));
  EXPECT_EQ(r[UrlPatternComponent::pathname].groups,
            (std::vector<std::pair<std::string, std::optional<std::string>>>{
                {"product", "shoes"}, {"0", "42"}, {"1", "red/large"}}));
  EXPECT_EQ(r[UrlPatternComponent::pathname].input, "/shoes/42/red/large");
}

TEST(UrlPattern, NamedGroupsInsideACustomExpressionDoNotShiftLaterGroups) {
  const UrlPattern pattern = make("https://example.com/:foo((?<x>a))/:bar");
  auto result = pattern.exec(std::string("https://example.com/a/b"));
  ASSERT_TRUE(result.has_value() && result->has_value());
  EXPECT_EQ((**result)[UrlPatternComponent::pathname].groups,
            (std::vector<std::pair<std::string, std::optional<std::string>>>{{"foo", "a"}, {"bar", "b"}}));
}

// Builds a pattern of one component, checks its normalised string, and that the normalised
// string builds again to itself.
void expect_normalised_reads_back(std::optional<std::string> UrlPatternInit::*member,
                                  UrlPatternComponent component, const char* input, const char* expected) {
  UrlPatternInit init;
  init.*member = input;
  auto pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern.has_value()) << input;
  const std::string normalised = pattern->component(component);
  EXPECT_EQ(normalised, expected) << input;
  init.*member = normalised;
  auto again = UrlPattern::create(init);
  ASSERT_TRUE(again.has_value()) << normalised << ": " << again.error().message;
  EXPECT_EQ(again->component(component), normalised);
}

// Text that canonicalises to nothing (a tab, a newline) between two wildcards must not leave
// them side by side in the normalised string, which would read back as another pattern or none.
TEST(UrlPattern, TextCanonicalisedAwayKeepsTheNormalisedPathnameReadable) {
  const std::pair<const char*, const char*> cases[] = {
      {"/*\t*+*", "/*(.*)+*"}, {"/x*\n*?", "/x*(.*)?"}, {"/:a+u{\t}+x", "/:a+ux"}};
  for (const auto& [pathname, normalised] : cases) {
    expect_normalised_reads_back(&UrlPatternInit::pathname, UrlPatternComponent::pathname, pathname,
                                 normalised);
  }
}

// A hostname read as an IPv6 address must be written so that it reads as one again.
TEST(UrlPattern, EscapedBracketHostnameIsWrittenBackReadable) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\[", "\\["}, {"\\[*", "[*"}, {"[\\:\\:1]", "[\\:\\:1]"}, {"{[}?", "{[}?"}};
  for (const auto& [hostname, normalised] : cases) {
    expect_normalised_reads_back(&UrlPatternInit::hostname, UrlPatternComponent::hostname, hostname,
                                 normalised);
  }
}

TEST(UrlPattern, DictionaryInputWithBaseUrlIsAnError) {
  const UrlPattern pattern = make("https://example.com/*");
  const UrlPatternInput init = UrlPatternInit{.pathname = "/x"};
  EXPECT_FALSE(pattern.test(init, "https://example.com").has_value());
  EXPECT_FALSE(pattern.exec(init, "https://example.com").has_value());
  // Inputs that are no URL simply do not match.
  EXPECT_EQ(pattern.test(std::string("not a url")), false);
  EXPECT_EQ(pattern.test(UrlPatternInit{.port = "x"}), false);
}

TEST(UrlPattern, IgnoreCaseAppliesToPathSearchAndHash) {
  auto pattern = UrlPattern::create("https://example.com/Foo?Q#H", std::nullopt, {.ignore_case = true});
  ASSERT_TRUE(pattern.has_value());
  EXPECT_EQ(pattern->test(std::string("https://EXAMPLE.com/fOO?q#h")), true);
  EXPECT_EQ(make("https://example.com/Foo").test(std::string("https://example.com/foo")), false);
}

TEST(UrlPattern, RunawayBacktrackingEndsWithoutAMatch) {
  const UrlPattern pattern = make("https://example.com/((?:a+)+)b");
  const std::string address = "https://example.com/" + std::string(40, 'a') + "b!";
  EXPECT_EQ(pattern.test(address), false);
}

TEST(UrlPattern, CopiesOutliveTheOriginal) {
  std::optional<UrlPattern> original = make("https://example.com/:id");
  const UrlPattern copy = *original;
  original.reset();
  EXPECT_EQ(copy.pathname(), "/:id");
  EXPECT_EQ(copy.test(std::string("https://example.com/7")), true);
}

}  // namespace
}  // namespace novra::web
