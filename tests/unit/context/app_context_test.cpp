#include "context/app_context.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

#include "context/window_label.h"

namespace novra::context {
namespace {

static_assert(!std::is_copy_constructible_v<AppContext> && std::is_move_constructible_v<AppContext>);

TEST(AppContext, CarriesEveryPart) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.config.app.windows.size(), 1u);
  EXPECT_EQ(context.package_info.name, "NOVRA Wallet");
  EXPECT_EQ(context.assets.list().size(), 1u);
  EXPECT_EQ(context.window_icon.width, 256u);
  EXPECT_EQ(context.window_icon.rgba.size(), 262144u);
}

TEST(Config, MainWindowOpensTheWalletServiceCentredAt1280By800) {
  const Config config = build_config();
  ASSERT_EQ(config.app.windows.size(), 1u);
  const WindowConfig& main = config.app.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_TRUE(main.create);
  EXPECT_EQ(main.title, "NOVRA Wallet");
  EXPECT_EQ(main.width, 1280.0);
  EXPECT_EQ(main.height, 800.0);
  EXPECT_EQ(main.min_width, 360.0);
  EXPECT_EQ(main.min_height, 600.0);
  EXPECT_FALSE(main.max_width || main.max_height || main.x || main.y);
  EXPECT_TRUE(main.center);
  EXPECT_TRUE(check_window_label(main.label).has_value());
  const auto* address = std::get_if<ExternalUrl>(&main.url);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->url.href(), "http://localhost:8081/");
  EXPECT_EQ(address->url.origin(), "http://localhost:8081");
  // Every other member keeps the value a window gets when the key is left out.
  EXPECT_FALSE(main.user_agent || main.additional_browser_args || main.proxy_url || main.data_directory);
  EXPECT_FALSE(main.use_https_scheme || main.zoom_hotkeys_enabled || main.javascript_disabled);
  EXPECT_TRUE(main.general_autofill_enabled);
}

TEST(Config, SecuritySetsNoPolicyHeadersOrCapabilities) {
  const SecurityConfig security = build_config().app.security;
  EXPECT_FALSE(security.csp.has_value());
  EXPECT_FALSE(security.dev_csp.has_value());
  EXPECT_FALSE(security.headers.has_value());
  EXPECT_TRUE(security.capabilities.empty());
  EXPECT_FALSE(security.freeze_prototype);
  EXPECT_FALSE(security.local_file_scheme.enabled);
  EXPECT_TRUE(std::holds_alternative<BrownfieldPattern>(security.pattern));
}

TEST(Config, IdentityBuildAndBundleGroups) {
  const Config config = build_config();
  EXPECT_EQ(config.identity.identifier, "com.novra.wallet");
  EXPECT_EQ(config.identity.product_name, "NOVRA Wallet");
  EXPECT_EQ(config.identity.version, "1.0.0");
  EXPECT_FALSE(config.app.global_interface_object);
  EXPECT_FALSE(config.app.tray_icon.has_value());
  const auto* content = std::get_if<ContentFolder>(&config.build.frontend_dist.value());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->path, "../dist");
  EXPECT_FALSE(config.build.dev_url.has_value());
  EXPECT_EQ(config.bundle.icon, (std::vector<std::string>{"icons/icon.png", "icons/icon.ico"}));
  // Only a fixed runtime would make the shell point the engine loader at a folder.
  EXPECT_FALSE(std::holds_alternative<FixedRuntimeInstall>(config.bundle.windows.webview_install_mode));
  EXPECT_TRUE(config.plugins.empty());
}

TEST(PackageInfo, VersionIsParsedAsOneZeroZero) {
  const PackageInfo info = build_package_info();
  EXPECT_EQ(info.version.major, 1u);
  EXPECT_EQ(info.version.minor, 0u);
  EXPECT_EQ(info.version.patch, 0u);
  EXPECT_TRUE(info.version.pre_release.empty());
  EXPECT_TRUE(info.version.build.empty());
  EXPECT_EQ(info.authors, "NOVRA");
  EXPECT_EQ(info.description, "NOVRA Wallet");
  EXPECT_EQ(info.package_name, "novra-wallet");
}

}  // namespace
}  // namespace novra::context
