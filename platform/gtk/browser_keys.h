#pragma once

// The browser keys and mouse buttons a page window answers to, in one table: what a user of
// any browser expects (reload, back and forward, stop, print, find in page). Zoom and
// developer-tools keys are deliberately absent.

#include <gtk/gtk.h>

#include <optional>
#include <span>

namespace novra::platform {

enum class BrowserAction {
  reload,
  reload_bypassing_cache,
  back,
  forward,
  stop,
  print,
  find,
  find_next,
  find_previous
};

// Most keys go to the page first and act only if the page leaves them alone (does not cancel
// the keydown). Back and forward act first: the engine's text fields would otherwise take
// Alt+Left and Alt+Right as caret moves.
enum class KeyTurn { after_page, before_page };

struct BrowserKey {
  guint keyval;  // lower case for letters
  GdkModifierType modifiers;
  BrowserAction action;
  KeyTurn turn = KeyTurn::after_page;
};

std::span<const BrowserKey> browser_keys();

// The action for a key press, matching Ctrl, Shift, Alt and Super exactly and ignoring
// locks (Caps Lock, Num Lock).
std::optional<BrowserKey> browser_key(guint keyval, guint state);

// The mouse's back (8) and forward (9) buttons.
std::optional<BrowserAction> browser_button_action(guint button);

}  // namespace novra::platform
