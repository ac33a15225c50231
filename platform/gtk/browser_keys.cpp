/*
 * Turns a key press into a table entry by a linear search, and a mouse button into an action by a
 * small switch. Keys and modifiers are compared for equality after letters are lowered and lock
 * bits dropped, so the table must hold lower-case letters and modifiers from the mask alone.
 * Nothing here acts: the caller gets the action and, for keys, its turn.
 */
#include "platform/gtk/browser_keys.h"

#include <algorithm>

namespace novra::platform {
namespace {

constexpr auto kNone = static_cast<GdkModifierType>(0);
constexpr auto kCtrl = GDK_CONTROL_MASK;
constexpr auto kShift = GDK_SHIFT_MASK;
constexpr auto kAlt = GDK_MOD1_MASK;
constexpr auto kCtrlShift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);

// The pairs of key and modifiers are distinct; with a duplicate, the first entry would win.
constexpr BrowserKey kKeys[] = {
    {GDK_KEY_F5, kNone, BrowserAction::reload},
    {GDK_KEY_r, kCtrl, BrowserAction::reload},
    {GDK_KEY_Reload, kNone, BrowserAction::reload},
    {GDK_KEY_Refresh, kNone, BrowserAction::reload},
    {GDK_KEY_F5, kCtrl, BrowserAction::reload_bypassing_cache},
    {GDK_KEY_F5, kShift, BrowserAction::reload_bypassing_cache},
    {GDK_KEY_r, kCtrlShift, BrowserAction::reload_bypassing_cache},
    {GDK_KEY_Left, kAlt, BrowserAction::back, KeyTurn::before_page},
    {GDK_KEY_Back, kNone, BrowserAction::back, KeyTurn::before_page},
    {GDK_KEY_Right, kAlt, BrowserAction::forward, KeyTurn::before_page},
    {GDK_KEY_Forward, kNone, BrowserAction::forward, KeyTurn::before_page},
    {GDK_KEY_Escape, kNone, BrowserAction::stop},
    {GDK_KEY_Stop, kNone, BrowserAction::stop},
    {GDK_KEY_p, kCtrl, BrowserAction::print},
    {GDK_KEY_f, kCtrl, BrowserAction::find},
    {GDK_KEY_F3, kNone, BrowserAction::find_next},
    {GDK_KEY_F3, kShift, BrowserAction::find_previous},
};

// Super is in the mask though no entry asks for it, so R with both Ctrl and Super set in the state
// finds nothing.
constexpr guint kMatchedModifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;

}  // namespace

std::span<const BrowserKey> browser_keys() {
  return kKeys;
}

std::optional<BrowserKey> browser_key(guint keyval, guint state) {
  // With Shift held, letters arrive in upper case.
  const guint key = gdk_keyval_to_lower(keyval);
  // For Ctrl+Shift+R with Caps Lock on, the lock bit drops out and exactly Ctrl and Shift remain.
  const guint modifiers = state & kMatchedModifiers;
  const auto* found = std::ranges::find_if(
      kKeys, [&](const BrowserKey& entry) { return entry.keyval == key && entry.modifiers == modifiers; });
  if (found == std::ranges::end(kKeys)) return std::nullopt;
  return *found;
}

std::optional<BrowserAction> browser_button_action(guint button) {
  switch (button) {
    case 8:
      return BrowserAction::back;
    case 9:
      return BrowserAction::forward;
    default:
      return std::nullopt;
  }
}

}  // namespace novra::platform
