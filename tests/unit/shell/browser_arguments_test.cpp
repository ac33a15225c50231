/*
 * Checks how the browser's command line is put together from a window's own arguments and an
 * optional proxy. The defaults are used only when the window gives no arguments, the autoplay
 * switch follows in either case, and the proxy comes last.
 */
#include "shell/browser_arguments.h"

#include <gtest/gtest.h>

namespace novra::shell {
namespace {

constexpr char kDefaults[] = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
// Begins with a space so that it can be joined directly to what precedes it; with empty arguments
// the result starts with that space.
constexpr char kAutoplay[] = " --autoplay-policy=no-user-gesture-required";

TEST(BrowserArguments, TableOfWindowArgumentsAndProxies) {
  using Kind = ProxyServer::Kind;
  struct Case {
    std::optional<std::string> own;
    std::optional<ProxyServer> proxy;
    std::string expected;
  };
  // The first row spells out the full text instead of using the constants, so a slip in them would
  // show.
  const Case cases[] = {
      {std::nullopt, std::nullopt,
       "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
       "--autoplay-policy=no-user-gesture-required"},
      {"--lang=de", std::nullopt, std::string("--lang=de") + kAutoplay},
      // Given but empty is still the window's own choice: no defaults.
      {"", std::nullopt, kAutoplay},
      {std::nullopt, ProxyServer{Kind::http, "proxy.example", 3128},
       std::string(kDefaults) + kAutoplay + " --proxy-server=http://proxy.example:3128"},
      {std::nullopt, ProxyServer{Kind::socks5, "127.0.0.1", 1080},
       std::string(kDefaults) + kAutoplay + " --proxy-server=socks5://127.0.0.1:1080"},
      {"--a --b", ProxyServer{Kind::http, "[::1]", 8080},
       "--a --b" + std::string(kAutoplay) + " --proxy-server=http://[::1]:8080"},
  };
  for (const auto& [own, proxy, expected] : cases) {
    EXPECT_EQ(browser_arguments(own, proxy), expected) << own.value_or("(none)");
  }
}

}  // namespace
}  // namespace novra::shell
