/*
 * Tests parse_semver with a corpus of valid and invalid versions, then with hand-written cases for
 * splitting, 64-bit limits and malformed text. Accepted corpus texts are also written back with
 * to_string and must come out unchanged, so the parser may not normalise anything.
 */
#include "web/semver.h"

#include <gtest/gtest.h>

#include "tests/support/testdata.h"

namespace novra::web {
namespace {

using testing::read_json;

// Listed as valid by the corpus, but its numbers do not fit in 64 bits, which this parser
// holds them in: overflow is refused.
constexpr std::string_view kValidButOverflowing =
    "99999999999999999999999.999999999999999999.99999999999999999";

TEST(SemVer, CorpusOfValidAndInvalidVersions) {
  auto cases = read_json("semver_cases.json");
  int passed = 0, total = 0;
  for (const auto& text : cases.at("valid")) {
    auto version_text = text.get<std::string>();
    ++total;
    auto version = parse_semver(version_text);
    // The one entry where refusal is the pass; it skips the round trip because there is no value
    // to print.
    if (version_text == kValidButOverflowing) {
      EXPECT_FALSE(version.has_value());
      passed += !version.has_value();
      continue;
    }
    // The streamed message is evaluated only if the expectation fails, so error() is not called on
    // a version that parsed.
    EXPECT_TRUE(version.has_value()) << version_text << ": " << version.error().message;
    if (version) {
      EXPECT_EQ(version->to_string(), version_text);
    }
    passed += version.has_value() && version->to_string() == version_text;
  }
  for (const auto& text : cases.at("invalid")) {
    auto version_text = text.get<std::string>();
    ++total;
    auto version = parse_semver(version_text);
    EXPECT_FALSE(version.has_value()) << version_text;
    passed += !version.has_value();
  }
  std::cout << "semver corpus: " << passed << "/" << total << " passed\n";
}

TEST(SemVer, SplitsIntoNumbersAndIdentifiers) {
  auto version = parse_semver("1.0.0-alpha.1+build.0012.x-y");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 0u);
  EXPECT_EQ(version->patch, 0u);
  EXPECT_EQ(version->pre_release, (std::vector<std::string>{"alpha", "1"}));
  EXPECT_EQ(version->build, (std::vector<std::string>{"build", "0012", "x-y"}));  // build may lead with 0

  auto plain = parse_semver("1.0.0");
  ASSERT_TRUE(plain.has_value());
  // Compares the whole record, so both identifier lists must be empty when the text has neither
  // suffix.
  EXPECT_EQ(*plain, (SemVer{1, 0, 0, {}, {}}));
}

TEST(SemVer, SixtyFourBitBoundary) {
  // 18446744073709551615 is 2^64 - 1, the largest value that fits; one more, tried below in the
  // major and minor places, must be refused instead of wrapping to 0.
  auto largest = parse_semver("18446744073709551615.0.18446744073709551615");
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->major, 18446744073709551615u);
  EXPECT_EQ(largest->patch, 18446744073709551615u);
  using namespace std::string_view_literals;
  for (std::string_view text :
       {"18446744073709551616.0.0", "0.18446744073709551616.0", "0.0.99999999999999999999"})
    EXPECT_FALSE(parse_semver(text).has_value()) << text;
}

TEST(SemVer, RefusesMalformedText) {
  using namespace std::string_view_literals;
  // The sv suffix on the last entry keeps its NUL, giving six characters. As a plain literal it
  // would end at the NUL and become the valid "1.0.0".
  const std::string_view malformed[] = {"",           "1.0.0-", "1.0.0+",  "1.0.0-+b", "1.0.0-a+", " 1.0.0",
                                        "1.0.0 ",     "v1.0.0", "1.0.0.0", "1..0",     "1.0.",     ".1.0",
                                        "1.0.0-a.+b", "1.-0.0", "+1.0.0",  "1.0.0-é",  "1.0.0\0"sv};
  for (std::string_view text : malformed) EXPECT_FALSE(parse_semver(text).has_value()) << text;
}

}  // namespace
}  // namespace novra::web
