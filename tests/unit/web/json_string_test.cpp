#include "web/json_string.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace novra::web {
namespace {

using Decoded = std::variant<std::string, JsonStringFault>;

// The bytes of the literal that starts after text's first unit, and where it ended, or its fault.
template <typename Unit>
std::pair<Decoded, std::size_t> decode(std::basic_string_view<Unit> text) {
  std::string bytes;
  const auto end = decode_json_string(text, 1, [&bytes](char byte) { bytes.push_back(byte); });
  if (!end) return {end.error(), 0};
  return {bytes, *end};
}

std::u16string widened(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

struct Case {
  std::string what;
  std::string literal;  // ASCII, so that it reads the same as UTF-8 and as UTF-16
  std::string bytes;    // empty with a fault
  std::size_t fault_at = 0;
  std::string_view fault = {};
};

// One decoder for both forms of text: the same literal gives the same bytes and the same faults.
TEST(JsonString, BothFormsDecodeAlike) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"escapes", R"("\"\\\/\b\f\n\r\t" tail)", "\"\\/\b\f\n\r\t"},
      {"U+0000 kept", R"("a\u0000b")", "a\0b"s},
      {"pair", R"("\ud83d\ude00")", "\U0001F600"},
      {"high before another escape", R"("\ud83d\n")", "\uFFFD\n"},
      {"two highs, then a low", R"("\ud83d\ud83d\ude00")", "\uFFFD\U0001F600"},
      {"lone low", R"("\udc00x")", "\uFFFDx"},
      {"high at the end", R"("\uD83D")", "\uFFFD"},
      {"control character", "\"a\tb\"", "", 2, "control character in a string"},
      {"unknown escape", R"("a\x")", "", 4, "unknown escape in a string"},
      {"short \\u", R"("\u12")", "", 3, "\\u needs four hexadecimal digits"},
      {"bad digit after a high", R"("\ud83d\u12g4")", "", 9, "\\u needs four hexadecimal digits"},
      {"unterminated", R"("ab)", "", 3, "unterminated string"},
      {"backslash at the end", R"("ab\)", "", 4, "unterminated string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto narrow = decode(std::string_view(c.literal));
    const std::u16string wide_text = widened(c.literal);
    const auto wide = decode(std::u16string_view(wide_text));
    if (c.fault.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(narrow.first));
      EXPECT_EQ(std::get<std::string>(narrow.first), c.bytes);
      EXPECT_EQ(c.literal.substr(narrow.second), c.literal.starts_with(R"("\")") ? " tail" : "");
    } else {
      ASSERT_TRUE(std::holds_alternative<JsonStringFault>(narrow.first));
      EXPECT_EQ(std::get<JsonStringFault>(narrow.first).position, c.fault_at);
      EXPECT_EQ(std::get<JsonStringFault>(narrow.first).what, c.fault);
    }
    ASSERT_EQ(wide.first.index(), narrow.first.index());
    EXPECT_EQ(wide.second, narrow.second);
    if (const auto* bytes = std::get_if<std::string>(&wide.first)) {
      EXPECT_EQ(*bytes, c.bytes);
    } else {
      EXPECT_EQ(std::get<JsonStringFault>(wide.first).position, c.fault_at);
    }
  }
}

// UTF-8 text passes byte for byte, valid or not; UTF-16 units join into code points.
TEST(JsonString, RawTextOfEachForm) {
  const auto narrow = decode(std::string_view("\"\xC3\xA9\xFF\\ud83d\xE2\x82\xAC\" after"));
  EXPECT_EQ(std::get<std::string>(narrow.first), "\xC3\xA9\xFF\xEF\xBF\xBD\xE2\x82\xAC");
  EXPECT_EQ(narrow.second, 14u);

  const auto wide = decode(std::u16string_view(u"\"\xD83D\xDE00\xD83D\\ude00\xDC00\""));
  EXPECT_EQ(std::get<std::string>(wide.first), "\U0001F600\U0001F600\uFFFD");
}

}  // namespace
}  // namespace novra::web
