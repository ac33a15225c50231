/*
 * Checks how window_origin_of reduces a configured address to the origin string of its page.
 */
#include "shell/window_origin.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace novra::shell {
namespace {

TEST(WindowOrigin, FromTheConfiguredAddress) {
  // Path and query are dropped, and so is port 80 for http. The novra scheme becomes an http host,
  // and addresses without a usable origin give "null".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"http://localhost:8081/", "http://localhost:8081"},
      {"https://wallet.example/app?x", "https://wallet.example"},
      {"http://localhost:80/", "http://localhost"},
      {"data:text/html,hi", "null"},
      {"novra://localhost/index.html", "http://novra.localhost"},
      {"not an address", "null"},
  };
  for (const auto& [address, origin] : cases) EXPECT_EQ(window_origin_of(address), origin) << address;
}

}  // namespace
}  // namespace novra::shell
