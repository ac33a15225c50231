#include "shell/context_adapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "context/app_context.h"
#include "context/main_window.h"
#include "context/program_identity.h"
#include "tests/support/window_record.h"
#include "web/url/url.h"

namespace novra::shell {
namespace {

// Takes only text that parses as a URL, since the result is dereferenced right after the check.
web::Url url(std::string_view text) {
  auto parsed = web::parse_url(text);
  EXPECT_TRUE(parsed) << text;
  return *parsed;
}

TEST(FirstAddress, TableOfWindowAddressKinds) {
  context::BuildConfig folder_build;
  folder_build.frontend_dist = context::ContentFolder{"../dist"};
  context::BuildConfig url_build;
  url_build.frontend_dist = url("http://localhost:5173/app/");

  struct Case {
    context::WindowUrl address;
    const context::BuildConfig* build;
    std::string expected;
  };
  const Case cases[] = {
      {context::ExternalUrl{url("http://localhost:8081/")}, &folder_build, "http://localhost:8081/"},
      {context::CustomSchemeUrl{url("custom://thing/x?y")}, &folder_build, "custom://thing/x?y"},
      {context::AppPath{"index.html"}, &folder_build, "novra://localhost/"},
      {context::AppPath{"settings/page.html"}, &folder_build, "novra://localhost/settings/page.html"},
      {context::AppPath{"index.html"}, &url_build, "http://localhost:5173/app/"},
      {context::AppPath{"other.html?x=1"}, &url_build, "http://localhost:5173/app/other.html?x=1"},
  };
  for (const auto& [address, build, expected] : cases) {
    context::WindowConfig window;
    window.url = address;
    const auto resolved = first_address(window, *build);
    ASSERT_TRUE(resolved) << expected;
    EXPECT_EQ(*resolved, expected);
  }
}

// A proxy address without a port gets the usual one for its kind, 80 for http and 1080 for socks5.
// An IPv6 host keeps its brackets.
TEST(WindowSetupFrom, ProxyAddressesBecomeProxyServers) {
  struct Case {
    std::string proxy;
    ProxyServer::Kind kind;
    std::string host;
    std::uint16_t port;
  };
  const Case cases[] = {
      {"http://proxy.example:3128", ProxyServer::Kind::http, "proxy.example", 3128},
      {"http://proxy.example", ProxyServer::Kind::http, "proxy.example", 80},
      {"socks5://127.0.0.1:9050", ProxyServer::Kind::socks5, "127.0.0.1", 9050},
      {"socks5://[::1]", ProxyServer::Kind::socks5, "[::1]", 1080},
  };
  for (const auto& [proxy, kind, host, port] : cases) {
    context::WindowConfig window;
    window.proxy_url = url(proxy);
    const auto setup = window_setup_from(window, {});
    ASSERT_TRUE(setup);
    ASSERT_TRUE(setup->proxy) << proxy;
    EXPECT_EQ(setup->proxy->kind, kind) << proxy;
    EXPECT_EQ(setup->proxy->host, host) << proxy;
    EXPECT_EQ(setup->proxy->port, port) << proxy;
  }
}

TEST(ShellConfigFrom, FixedRuntimeInstallNamesItsFolder) {
  auto context = context::build_app_context();
  context.config.bundle.windows.webview_install_mode = context::FixedRuntimeInstall{"runtime/engine"};
  const auto config = shell_config_from(context);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->fixed_runtime_path, std::filesystem::path("runtime/engine"));
}

// A 2 by 2 icon at four bytes a pixel needs 16 bytes; the array has 12, enough for three pixels.
TEST(ShellConfigFrom, IconWhosePixelsDoNotMatchItsSizeIsRefused) {
  static constexpr std::uint8_t kThreePixels[12] = {};
  auto context = context::build_app_context();
  context.window_icon = {.width = 2, .height = 2, .rgba = kThreePixels};
  const auto config = shell_config_from(context);
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().message, "the window icon's pixels do not match its size");
}

// The program's own context, as set-up reads it: its main window is the record.
TEST(ShellConfigFrom, TheProgramsContext) {
  const auto context = context::build_app_context();
  const auto config = shell_config_from(context);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->identifier, context::kApplicationIdentifier);
  EXPECT_FALSE(config->fixed_runtime_path);
  ASSERT_EQ(config->windows.size(), 1u);
  const auto& main = config->windows[0];
  EXPECT_EQ(window_members(main), window_members(context::build_main_window_config()));
  EXPECT_EQ(main.first_address, context::kWalletServiceAddress);
  EXPECT_FALSE(main.proxy);
  ASSERT_TRUE(config->window_icon);
  EXPECT_EQ(config->window_icon->rgba.data(), context.window_icon.rgba.data());
}

}  // namespace
}  // namespace novra::shell
