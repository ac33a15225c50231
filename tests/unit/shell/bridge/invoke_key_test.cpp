/*
 * Draws invoke keys and checks their form and that they differ from one builder to the next.
 */
#include "shell/bridge/invoke_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "shell/builder.h"
#include "tests/support/fake_platform.h"
#include "web/z85.h"

namespace novra::shell {
namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(InvokeKey, TwentyZ85CharactersStandingForSixteenBytes) {
  // Z85 writes 4 bytes as 5 characters, so 16 bytes give 16 / 4 * 5 = 20. Decoding is the stricter
  // check, since not every group of five alphabet characters is valid.
  const auto key = draw_invoke_key();
  ASSERT_TRUE(key) << key.error().message;
  EXPECT_EQ(key->size(), 20u);
  EXPECT_TRUE(std::ranges::all_of(*key, [](char c) {
    return kZ85Alphabet.find(c) != std::string_view::npos;
  })) << *key;
  const auto bytes = web::z85_decode(*key);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 16u);
}

TEST(InvokeKey, EachBuilderDrawsItsOwnKey) {
  platform::FakePlatform platform;
  std::set<std::string> keys;
  // The set drops duplicates, so eight entries mean eight different keys.
  for (int i = 0; i < 8; ++i) keys.insert(make_shell_builder(platform).invoke_key);
  EXPECT_EQ(keys.size(), 8u);
  for (const auto& key : keys) EXPECT_EQ(key.size(), kInvokeKeyLength);
}

}  // namespace
}  // namespace novra::shell
