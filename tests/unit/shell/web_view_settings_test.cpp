#include "shell/web_view_settings.h"

#include <gtest/gtest.h>

#include "shell/missing_runtime_dialog.h"

namespace novra::shell {
namespace {

TEST(WebViewSettings, MainWindowGetsTheShellsChoices) {
  const auto settings = web_view_settings(WindowSetup{});
  EXPECT_FALSE(settings.status_bar);
  EXPECT_TRUE(settings.default_context_menus);
  EXPECT_FALSE(settings.zoom_control);
  EXPECT_FALSE(settings.developer_tools);
  EXPECT_TRUE(settings.scripts);
  EXPECT_FALSE(settings.user_agent);
  EXPECT_TRUE(settings.general_autofill);
  EXPECT_FALSE(settings.pinch_zoom);
  EXPECT_FALSE(settings.swipe_navigation);
  EXPECT_TRUE(settings.non_client_region_support);
  EXPECT_TRUE(settings.autoplay_without_user_gesture);
}

TEST(WebViewSettings, WindowSwitchesReachTheirSettings) {
  WindowSetup window;
  window.zoom_hotkeys_enabled = true;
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

TEST(MissingRuntimeDialog, ThreeParagraphsWithTheDownloadLink) {
  const auto dialog = missing_runtime_dialog("WebView2 Runtime", "https://example.com/webview2");
  EXPECT_EQ(dialog.title, "Error");
  EXPECT_EQ(dialog.text,
            "Could not find the WebView2 Runtime.\n\n"
            "Make sure it is installed or download it from https://example.com/webview2\n\n"
            "You may have it installed on another user account, but it is not available for this one.\n");
  EXPECT_EQ(dialog.link_address, "https://example.com/webview2");
}

}  // namespace
}  // namespace novra::shell
