#include "context/main_window.h"

#include <gtest/gtest.h>

#include <variant>

#include "context/window_label.h"

namespace novra::context {
namespace {

// The one place the main window's record is written out; other tests compare with
// build_main_window_config().
TEST(MainWindow, Record) {
  const WindowConfig main = build_main_window_config();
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

}  // namespace
}  // namespace novra::context
