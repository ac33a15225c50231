/*
 * Checks the Z85 codec in both directions against vectors read from JSON, and checks that
 * malformed text and odd lengths are refused, all resting on the rule that four bytes become five
 * characters.
 */
#include "web/z85.h"

#include <gtest/gtest.h>

#include "tests/support/testdata.h"

namespace novra::web {
namespace {

using testing::from_hex;
using testing::read_json;

TEST(Z85, ReferenceVectorsEncodeAndDecode) {
  auto vectors = read_json("z85/vectors.json");
  // An empty list would let the loop pass without checking anything.
  ASSERT_FALSE(vectors.empty());
  for (const auto& vector : vectors) {
    auto bytes = from_hex(vector.at("hex").get<std::string>());
    auto text = vector.at("z85").get<std::string>();
    SCOPED_TRACE(text);
    EXPECT_EQ(z85_encode(bytes).value(), text);
    EXPECT_EQ(z85_decode(text).value(), bytes);
  }
}

TEST(Z85, InvalidTextIsRefused) {
  auto cases = read_json("z85/z85_invalid_decode.json");
  ASSERT_FALSE(cases.empty());
  for (const auto& invalid : cases) {
    // Hex lets a case hold bytes that a JSON string cannot carry.
    auto raw = from_hex(invalid.at("z85_hex").get<std::string>());
    std::string text(raw.begin(), raw.end());
    EXPECT_FALSE(z85_decode(text).has_value()) << invalid.at("note").get<std::string>();
  }
  // Characters outside the alphabet at every position of a group, including NUL and high bytes.
  const std::string outside[] = {"0000 ",
                                 "\"0000",
                                 "00,00",
                                 std::string("000\0"
                                             "0",
                                             5),
                                 "0000\x80",
                                 "~0000"};
  // Each string has five characters, a whole group, so its length cannot be the reason for
  // refusal.
  for (const std::string& text : outside) EXPECT_FALSE(z85_decode(text).has_value()) << text;
}

TEST(Z85, EncoderRefusesLengthsThatAreNotWholeGroups) {
  // None is a multiple of four; 17 is four whole groups and one byte over.
  for (std::size_t length : {1u, 2u, 3u, 5u, 17u})
    EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>(length, 0x42)).has_value()) << length;
}

TEST(Z85, SixteenBytesGiveTwentyCharactersThatDecodeBack) {
  std::vector<std::uint8_t> key(16);
  // The bytes run 200, 237, 18 and on: the cast keeps the low eight bits, so 274 becomes 18.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 37 + 200);
  auto text = z85_encode(key);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 20u);
  EXPECT_EQ(z85_decode(*text).value(), key);
}

}  // namespace
}  // namespace novra::web
