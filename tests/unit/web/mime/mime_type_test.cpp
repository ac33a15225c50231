#include "web/mime/mime_type.h"

#include <gtest/gtest.h>

#include "tests/support/testdata.h"

namespace novra::web {
namespace {

using testing::read_json;

// Runs one conformance file: each case's input either fails to parse ("output" null) or
// serialises to "output". Section titles (plain strings) are skipped.
void run_parse_cases(const std::string& file) {
  auto cases = read_json(file);
  int passed = 0, total = 0;
  for (const auto& entry : cases) {
    if (!entry.is_object()) continue;
    ++total;
    auto input = entry.at("input").get<std::string>();
    auto parsed = parse_mime_type(input);
    const auto& output = entry.at("output");
    if (output.is_null()) {
      EXPECT_FALSE(parsed.has_value()) << "input " << input << " gave " << parsed->serialize();
      passed += !parsed.has_value();
    } else {
      auto expected = output.get<std::string>();
      EXPECT_TRUE(parsed.has_value()) << "input " << input;
      if (parsed) {
        EXPECT_EQ(parsed->serialize(), expected) << "input " << input;
        // Serialisation is a fixed point of parsing.
        auto again = parse_mime_type(parsed->serialize());
        EXPECT_TRUE(again.has_value() && again->serialize() == expected) << "reparse of " << expected;
        passed += parsed->serialize() == expected;
      }
    }
  }
  std::cout << file << ": " << passed << "/" << total << " passed\n";
}

TEST(MimeType, ConformanceCases) {
  run_parse_cases("mimesniff/mime-types/mime-types.json");
}

TEST(MimeType, GeneratedConformanceCases) {
  run_parse_cases("mimesniff/mime-types/generated-mime-types.json");
}

TEST(MimeType, ExposesLowercasedPartsInOrder) {
  auto parsed = parse_mime_type(" Text/HTML ; Charset=\"UTF-8\";q=\"a\\\"b\" ;charset=latin1\t");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->type, "text");
  EXPECT_EQ(parsed->subtype, "html");
  EXPECT_EQ(parsed->essence(), "text/html");
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(parsed->parameters, (Parameters{{"charset", "UTF-8"}, {"q", "a\"b"}}));
  EXPECT_EQ(parsed->serialize(), "text/html;charset=UTF-8;q=\"a\\\"b\"");
}

TEST(MimeType, ArbitraryBytesGiveAValueOrAnError) {
  using namespace std::string_view_literals;
  // Invalid UTF-8 is never a token: in the essence it fails, in a value the parameter is dropped.
  EXPECT_FALSE(parse_mime_type("text/\xFF").has_value());
  EXPECT_FALSE(parse_mime_type("\xC3/x").has_value());
  EXPECT_EQ(parse_mime_type("x/x;a=\xFF;b=1").value().serialize(), "x/x;b=1");
  EXPECT_EQ(parse_mime_type("x/x;a=\"\xE0\x80\";b=1").value().serialize(), "x/x;b=1");
  // U+00E9 is a quoted-string code point, so it is kept and quoted on output.
  EXPECT_EQ(parse_mime_type("x/x;a=\xC3\xA9").value().serialize(), "x/x;a=\"\xC3\xA9\"");
  EXPECT_FALSE(parse_mime_type("x/\0"sv).has_value());
  EXPECT_FALSE(parse_mime_type("").has_value());
  EXPECT_EQ(parse_mime_type("x/x;a=\"unterminated\\").value().serialize(), "x/x;a=\"unterminated\\\\\"");
}

}  // namespace
}  // namespace novra::web
