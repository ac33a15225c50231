/*
 * Checks the configuration that build_config() returns: its security settings, its identity, build
 * and bundle values, and its single window. Each test builds a fresh configuration and compares it
 * with the program's constants, with literals or with build_main_window_config().
 */
#include "context/config.h"

#include <gtest/gtest.h>

#include <variant>

#include "context/main_window.h"
#include "context/program_identity.h"
#include "tests/support/window_record.h"

namespace novra::context {
namespace {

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
  EXPECT_EQ(config.identity.identifier, kApplicationIdentifier);
  EXPECT_EQ(config.identity.product_name, kProductName);
  EXPECT_EQ(config.identity.version, kProgramVersion);
  EXPECT_FALSE(config.app.global_interface_object);
  EXPECT_FALSE(config.app.tray_icon.has_value());
  const auto* content = std::get_if<ContentFolder>(&config.build.frontend_dist.value());
  // std::get_if gives null when the frontend is held as something other than a folder, so the test
  // stops here before content is dereferenced.
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->path, "../dist");
  EXPECT_FALSE(config.build.dev_url.has_value());
  EXPECT_EQ(config.bundle.icon, (std::vector<std::string>{"icons/icon.png", "icons/icon.ico"}));
  // Only a fixed runtime would make the shell point the engine loader at a folder.
  EXPECT_FALSE(std::holds_alternative<FixedRuntimeInstall>(config.bundle.windows.webview_install_mode));
  EXPECT_TRUE(config.plugins.empty());
}

TEST(Config, OneWindowTheMainWindow) {
  const Config config = build_config();
  ASSERT_EQ(config.app.windows.size(), 1u);
  // window_members() puts the members it lists into a tuple, so one comparison covers them; url
  // and create are not in it and are not compared here.
  EXPECT_EQ(window_members(config.app.windows[0]), window_members(build_main_window_config()));
}

}  // namespace
}  // namespace novra::context
