#include <gtest/gtest.h>

#include "context/app_context.h"
#include "shell/bridge/hooks.h"
#include "shell/context_adapter.h"

// The set-up as this program configures it: the real application context.
namespace novra::shell {
namespace {

TEST(ProgramContext, MainWindowAsConfigured) {
  const auto context = context::build_app_context();
  const auto config = shell_config_from(context);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->identifier, "com.novra.wallet");
  EXPECT_FALSE(config->fixed_runtime_path);
  ASSERT_EQ(config->windows.size(), 1u);
  const auto& main = config->windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_TRUE(main.create);
  EXPECT_EQ(main.first_address, "http://localhost:8081/");
  EXPECT_EQ(main.title, "NOVRA Wallet");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.min_width, 360);
  EXPECT_EQ(main.min_height, 600);
  EXPECT_TRUE(main.center);
  EXPECT_FALSE(main.data_directory);
  EXPECT_FALSE(main.additional_browser_args);
  EXPECT_FALSE(main.proxy);
  if (config->window_icon) {
    EXPECT_EQ(config->window_icon->rgba.data(), context.window_icon.rgba.data());
  }
}

TEST(ProgramContext, OwnOriginAnswersWithTheStartPageForTheMainWindow) {
  const auto context = context::build_app_context();
  const auto config = shell_config_from(context);
  ASSERT_TRUE(config);
  auto hooks = make_bridge_hooks("01234567890123456789", context.permissions, context.assets);
  hooks.register_group("channel");
  ASSERT_TRUE(hooks.initialise_groups());
  auto bridge = hooks.web_view_bridge(config->windows.at(0));
  const auto page =
      bridge.schemes.at(0).handler({.method = "GET", .url = "novra://localhost/", .headers = {}, .body = {}});
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(find_header(page.headers, "Access-Control-Allow-Origin"), "http://localhost:8081");
}

}  // namespace
}  // namespace novra::shell
