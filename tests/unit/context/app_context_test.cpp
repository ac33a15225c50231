/*
 * Builds the whole application context once and spot-checks a value from each of its parts.
 */
#include "context/app_context.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace novra::context {
namespace {

// The context can be handed over but not duplicated.
static_assert(!std::is_copy_constructible_v<AppContext> && std::is_move_constructible_v<AppContext>);

TEST(AppContext, CarriesEveryPart) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.config.app.windows.size(), 1u);
  EXPECT_EQ(context.package_info.name, "NOVRA Wallet");
  EXPECT_EQ(context.assets.list().size(), 1u);
  EXPECT_EQ(context.window_icon.width, 256u);
  // 256 × 256 pixels at 4 bytes each make 262144.
  EXPECT_EQ(context.window_icon.rgba.size(), 262144u);
}

}  // namespace
}  // namespace novra::context
