/*
 * Checks how a WindowSetup is turned into web view settings: first the values a default window
 * gets, then a window with its switches changed, to show which settings follow the window and
 * which stay fixed.
 */
#include "shell/web_view_settings.h"

#include <gtest/gtest.h>

namespace novra::shell {
namespace {

TEST(WebViewSettings, MainWindowGetsTheShellsChoices) {
  const auto settings = web_view_settings(WindowSetup{});
  EXPECT_FALSE(settings.status_bar);
  EXPECT_TRUE(settings.default_context_menus);
  EXPECT_FALSE(settings.zoom_control);
  EXPECT_FALSE(settings.developer_tools);
  EXPECT_TRUE(settings.scripts);
  // No user agent is set unless the window names one.
  EXPECT_FALSE(settings.user_agent);
  EXPECT_TRUE(settings.general_autofill);
  EXPECT_FALSE(settings.pinch_zoom);
  EXPECT_FALSE(settings.swipe_navigation);
  EXPECT_TRUE(settings.non_client_region_support);
  EXPECT_TRUE(settings.autoplay_without_user_gesture);
}

TEST(WebViewSettings, WindowSwitchesReachTheirSettings) {
  WindowSetup window;
  // One switch drives two settings, zoom_control and pinch_zoom, both off by default.
  window.zoom_hotkeys_enabled = true;
  // The sense is inverted on the way: disabled here becomes scripts being false.
  window.javascript_disabled = true;
  window.general_autofill_enabled = false;
  window.user_agent = "Agent/1";
  window.devtools = true;
  const auto settings = web_view_settings(window);
  EXPECT_TRUE(settings.zoom_control);
  EXPECT_TRUE(settings.pinch_zoom);
  EXPECT_FALSE(settings.scripts);
  EXPECT_FALSE(settings.general_autofill);
  EXPECT_EQ(settings.user_agent, "Agent/1");
  EXPECT_TRUE(settings.developer_tools);
  // Always so, whatever the window says.
  EXPECT_FALSE(settings.status_bar);
  EXPECT_FALSE(settings.swipe_navigation);
  EXPECT_TRUE(settings.non_client_region_support);
}

}  // namespace
}  // namespace novra::shell
