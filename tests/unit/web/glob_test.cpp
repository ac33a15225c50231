#include "web/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace novra::web {
namespace {

struct GlobCase {
  std::string_view pattern;
  std::string_view text;
  bool matches;
};

TEST(Glob, MatchesWholeLabels) {
  const GlobCase cases[] = {
      // Literals match the whole label only.
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"", "", true},
      {"", "a", false},
      // "*" takes any run, "/" included; several stars backtrack correctly.
      {"*", "", true},
      {"*", "a/b:c", true},
      {"main-*", "main-", true},
      {"main-*", "main-sub/child", true},
      {"*-*-x", "a-b-c-x", true},
      {"*-*-x", "a-b-c-y", false},
      {"a*b*c", "abbbcbc", true},
      {"a*b*c", "acb", false},
      {"**", "anything", true},
      // "?" is exactly one code point, multi-byte ones included.
      {"?", "", false},
      {"?", "é", true},
      {"??", "é", false},
      {"w?n", "w€n", true},
      {"w?n", "w😀n", true},
      // Classes: members, ranges, negation with "!" or "^", "]" first is a member, "-" at the ends.
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[a-z]x", "qx", true},
      {"[a-z]x", "Qx", false},
      {"[!a-z]", "Q", true},
      {"[!a-z]", "q", false},
      {"[^0-9]", "7", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "x", true},
      {"[-a]", "-", true},
      {"[a-]", "-", true},
      {"[α-ω]", "λ", true},
      {"[α-ω]", "a", false},
      {"[é]", "é", true},
      {"[\\]]", "]", true},
      {"[a\\-z]", "-", true},
      {"[a\\-z]", "b", false},
      // A class holds one character: "/" is just another member.
      {"a[/]b", "a/b", true},
      // Escapes make the next character literal.
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"\\?", "?", true},
      {"\\[a]", "[a]", true},
      {"a\\", "a\\", true},
      // A malformed class is literal text.
      {"[abc", "[abc", true},
      {"[abc", "a", false},
      {"[", "[", true},
      {"[]", "[]", true},
      {"[!]", "[!]", true},
      {"x[a-", "x[a-", true},
      // Invalid UTF-8 bytes count as one character each and match only themselves.
      {"?", "\xFF", true},
      {"??", "\xC3", false},
      {"a\xFF", "a\xFF", true},
      {"a\xFF", "a\xFE", false},
  };
  for (const GlobCase& c : cases)
    EXPECT_EQ(glob_match(c.pattern, c.text), c.matches)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

TEST(Glob, ManyStarsDoNotBlowUp) {
  // A pattern that takes exponential time in a naive backtracking matcher.
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "a*";
  pattern += "b";
  std::string text(4000, 'a');
  EXPECT_FALSE(glob_match(pattern, text));
  EXPECT_TRUE(glob_match(pattern, text + "b"));
}

}  // namespace
}  // namespace novra::web
