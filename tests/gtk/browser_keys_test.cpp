// Display-free checks of the page windows' decisions: which key or mouse button does what.

#include "platform/gtk/browser_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace novra::platform {
namespace {

using enum BrowserAction;

TEST(BrowserKeys, KeysMapToTheirActionsWithExactModifiers) {
  struct Case {
    guint keyval;
    guint state;
    std::optional<BrowserAction> action;
  };
  const Case cases[] = {
      {GDK_KEY_F5, 0, reload},
      {GDK_KEY_r, GDK_CONTROL_MASK, reload},
      {GDK_KEY_r, GDK_CONTROL_MASK | GDK_MOD2_MASK, reload},  // Num Lock on
      {GDK_KEY_r, GDK_CONTROL_MASK | GDK_LOCK_MASK, reload},  // Caps Lock on
      {GDK_KEY_F5, GDK_CONTROL_MASK, reload_bypassing_cache},
      {GDK_KEY_F5, GDK_SHIFT_MASK, reload_bypassing_cache},
      {GDK_KEY_R, GDK_CONTROL_MASK | GDK_SHIFT_MASK, reload_bypassing_cache},  // Shift gives upper case
      {GDK_KEY_Left, GDK_MOD1_MASK, back},
      {GDK_KEY_Right, GDK_MOD1_MASK, forward},
      {GDK_KEY_Escape, 0, stop},
      {GDK_KEY_p, GDK_CONTROL_MASK, print},
      {GDK_KEY_f, GDK_CONTROL_MASK, find},
      {GDK_KEY_F3, 0, find_next},
      {GDK_KEY_F3, GDK_SHIFT_MASK, find_previous},
      {GDK_KEY_F3, GDK_CONTROL_MASK, std::nullopt},
      // Near misses and keys that stay with the page.
      {GDK_KEY_r, 0, std::nullopt},
      {GDK_KEY_r, GDK_CONTROL_MASK | GDK_MOD1_MASK, std::nullopt},
      {GDK_KEY_F5, GDK_MOD1_MASK, std::nullopt},
      {GDK_KEY_Left, 0, std::nullopt},
      {GDK_KEY_Left, GDK_CONTROL_MASK, std::nullopt},
      {GDK_KEY_Escape, GDK_SHIFT_MASK, std::nullopt},
      {GDK_KEY_f, 0, std::nullopt},
      // Zoom and developer tools are not browser keys here.
      {GDK_KEY_plus, GDK_CONTROL_MASK, std::nullopt},
      {GDK_KEY_0, GDK_CONTROL_MASK, std::nullopt},
      {GDK_KEY_F12, 0, std::nullopt},
      {GDK_KEY_I, GDK_CONTROL_MASK | GDK_SHIFT_MASK, std::nullopt},
      {GDK_KEY_J, GDK_CONTROL_MASK | GDK_SHIFT_MASK, std::nullopt},
      {GDK_KEY_u, GDK_CONTROL_MASK, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto key = browser_key(c.keyval, c.state);
    EXPECT_EQ(key ? std::optional(key->action) : std::nullopt, c.action)
        << gdk_keyval_name(c.keyval) << " state " << c.state;
  }
}

TEST(BrowserKeys, EveryTableEntryIsReachableAndUnambiguous) {
  std::set<std::pair<guint, guint>> seen;
  for (const BrowserKey& entry : browser_keys()) {
    EXPECT_EQ(entry.keyval, gdk_keyval_to_lower(entry.keyval)) << gdk_keyval_name(entry.keyval);
    EXPECT_TRUE(seen.emplace(entry.keyval, entry.modifiers).second) << gdk_keyval_name(entry.keyval);
    const auto found = browser_key(entry.keyval, entry.modifiers);
    ASSERT_TRUE(found) << gdk_keyval_name(entry.keyval);
    EXPECT_EQ(found->action, entry.action) << gdk_keyval_name(entry.keyval);
  }
}

TEST(BrowserKeys, OnlyBackAndForwardActBeforeThePage) {
  for (const BrowserKey& entry : browser_keys()) {
    const bool history = entry.action == back || entry.action == forward;
    EXPECT_EQ(entry.turn == KeyTurn::before_page, history) << gdk_keyval_name(entry.keyval);
  }
}

TEST(BrowserKeys, MouseBackAndForwardButtons) {
  EXPECT_EQ(browser_button_action(8), back);
  EXPECT_EQ(browser_button_action(9), forward);
  for (guint other : {1u, 2u, 3u, 4u, 5u, 10u})
    EXPECT_EQ(browser_button_action(other), std::nullopt) << other;
}

}  // namespace
}  // namespace novra::platform
