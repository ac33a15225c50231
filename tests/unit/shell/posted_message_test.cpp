/*
 * Checks how a message posted by a page, which arrives as JSON in UTF-16, is turned into UTF-8
 * text. There are three outcomes: the text, a result marked too large with no text, or nothing
 * when the JSON is not exactly one string. The first test covers the forms a string can take, the
 * second the size limit.
 */
#include "shell/posted_message.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/http.h"

namespace novra::shell {
namespace {

// Adds the quotes and escapes nothing, so inner must already be valid inside a JSON string.
std::u16string string_literal(std::u16string_view inner) {
  std::u16string literal;
  literal.reserve(inner.size() + 2);
  literal += u'"';
  literal += inner;
  literal += u'"';
  return literal;
}

struct PostedCase {
  std::string what;
  std::u16string json;
  std::optional<std::string> text;  // nothing: not one string literal
};

TEST(PostedString, ReadsTheWholeStringWithItsLength) {
  using namespace std::string_literals;
  // A surrogate without its partner becomes one U+FFFD and the text around it survives. With two
  // highs and a low, only the first high is replaced, as the second pairs with the low. The s
  // suffix on "a\0b" keeps the part after the NUL.
  const PostedCase cases[] = {
      {"plain", u"\"ab\"", "ab"},
      {"empty", u"\"\"", ""},
      {"whitespace around", u" \t\"ab\"\r\n", "ab"},
      {"escapes", u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
      {"U+0000 escaped, kept with what follows", u"\"a\\u0000b\"", "a\0b"s},
      {"non-ASCII raw and escaped", u"\"\u00e9\\u20AC\"", "\u00e9\u20ac"},
      {"pair raw", u"\"\U0001F600\"", "\U0001F600"},
      {"pair escaped", u"\"\\ud83d\\ude00\"", "\U0001F600"},
      {"lone low escaped", u"\"a\\udc00b\"", "a\uFFFDb"},
      {"lone high escaped at the end", u"\"a\\ud83d\"", "a\uFFFD"},
      {"lone high raw before a letter", u"\"\xD83Dx\"", "\uFFFDx"},
      {"lone low raw", u"\"\xDC00\"", "\uFFFD"},
      {"two highs, then a low", u"\"\\ud83d\\ud83d\\ude00\"", "\uFFFD\U0001F600"},
      {"an object", u"{\"a\":1}", std::nullopt},
      {"a number", u"1", std::nullopt},
      {"unterminated", u"\"ab", std::nullopt},
      {"raw control character", u"\"a\nb\"", std::nullopt},
      {"unknown escape", u"\"\\x\"", std::nullopt},
      {"short unicode escape", u"\"\\u12\"", std::nullopt},
      {"bad hex digit", u"\"\\u12g4\"", std::nullopt},
      {"text after the string", u"\"a\"b", std::nullopt},
      {"two strings", u"\"a\" \"b\"", std::nullopt},
      {"nothing", u"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto posted = posted_string(c.json);
    // Fatal on purpose: past this line both sides have a value or neither has, so the reads below
    // are valid.
    ASSERT_EQ(posted.has_value(), c.text.has_value());
    if (!posted) continue;
    EXPECT_FALSE(posted->too_large);
    EXPECT_EQ(posted->text, *c.text);
  }
}

// The cap holds for the text's UTF-8 form, not for its JSON form.
TEST(PostedString, JudgesTheCapOnTheTextItStandsFor) {
  // The letter é is one UTF-16 unit but two bytes in UTF-8, so half the cap in letters gives
  // exactly the cap in bytes, which is still allowed.
  const std::u16string at_cap = string_literal(std::u16string(kMaxRequestBody / 2, u'\u00e9'));
  const auto within = posted_string(at_cap);
  ASSERT_TRUE(within);
  EXPECT_FALSE(within->too_large);
  EXPECT_EQ(within->text.size(), kMaxRequestBody);

  // One more byte goes over. The result is still a value, which keeps "too large" apart from "not
  // a string".
  const std::u16string over = string_literal(std::u16string(kMaxRequestBody / 2, u'\u00e9') + u"x");
  const auto refused = posted_string(over);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->too_large);
  EXPECT_TRUE(refused->text.empty());

  // Escapes make the JSON form twice the cap; the text is one byte each, at the cap.
  std::u16string escapes;
  escapes.reserve(2 * kMaxRequestBody);
  // Each round adds two units, a backslash and an n, that stand for a single newline byte.
  for (std::size_t at = 0; at < kMaxRequestBody; ++at) escapes += u"\\n";
  const auto newlines = posted_string(string_literal(escapes));
  ASSERT_TRUE(newlines);
  EXPECT_FALSE(newlines->too_large);
  EXPECT_EQ(newlines->text, std::string(kMaxRequestBody, '\n'));
}

}  // namespace
}  // namespace novra::shell
