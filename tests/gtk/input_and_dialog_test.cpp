// Display-free checks of the GTK layer's own decisions: which input counts as zoom, and how
// the error dialog's text becomes markup with a clickable address.

#include <gtest/gtest.h>

#include "platform/gtk/error_dialog.h"
#include "platform/gtk/zoom_input_guard.h"

namespace novra::platform {
namespace {

GdkEventKey key(guint keyval, guint state) {
  GdkEventKey event{};
  event.type = GDK_KEY_PRESS;
  event.keyval = keyval;
  event.state = state;
  return event;
}

TEST(ZoomInput, ControlWithZoomKeysIsSwallowedOtherKeysPass) {
  struct Case {
    guint keyval;
    guint state;
    bool zoom;
  };
  const Case cases[] = {
      {GDK_KEY_plus, GDK_CONTROL_MASK, true},
      {GDK_KEY_equal, GDK_CONTROL_MASK, true},
      {GDK_KEY_minus, GDK_CONTROL_MASK, true},
      {GDK_KEY_0, GDK_CONTROL_MASK, true},
      {GDK_KEY_KP_Add, GDK_CONTROL_MASK, true},
      {GDK_KEY_KP_Subtract, GDK_CONTROL_MASK | GDK_MOD2_MASK, true},  // with Num Lock on
      {GDK_KEY_plus, GDK_CONTROL_MASK | GDK_SHIFT_MASK, true},
      {GDK_KEY_plus, 0, false},
      {GDK_KEY_0, 0, false},
      {GDK_KEY_c, GDK_CONTROL_MASK, false},
      {GDK_KEY_v, GDK_CONTROL_MASK, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_zoom_key(key(c.keyval, c.state)), c.zoom)
        << gdk_keyval_name(c.keyval) << " state " << c.state;
  }
}

TEST(ZoomInput, OnlyControlWheelAndPinchAreSwallowed) {
  GdkEventScroll scroll{};
  scroll.type = GDK_SCROLL;
  scroll.direction = GDK_SCROLL_UP;
  EXPECT_FALSE(is_zoom_scroll(scroll));
  scroll.state = GDK_CONTROL_MASK;
  EXPECT_TRUE(is_zoom_scroll(scroll));

  GdkEvent pinch{};
  pinch.type = GDK_TOUCHPAD_PINCH;
  EXPECT_TRUE(is_pinch(pinch));
  GdkEvent swipe{};
  swipe.type = GDK_TOUCHPAD_SWIPE;
  EXPECT_FALSE(is_pinch(swipe));
}

TEST(ErrorDialogMarkup, EscapesTextAndLinksEveryOccurrenceOfTheAddress) {
  struct Case {
    const char* text;
    const char* address;
    const char* markup;
  };
  const Case cases[] = {
      {"Get it from https://e.org/ now", "https://e.org/",
       "Get it from <a href=\"https://e.org/\">https://e.org/</a> now"},
      {"a < b & c > d", "", "a &lt; b &amp; c &gt; d"},
      {"x https://e.org/?a=1&b=2 and https://e.org/?a=1&b=2", "https://e.org/?a=1&b=2",
       "x <a href=\"https://e.org/?a=1&amp;b=2\">https://e.org/?a=1&amp;b=2</a> and "
       "<a href=\"https://e.org/?a=1&amp;b=2\">https://e.org/?a=1&amp;b=2</a>"},
      {"no address here", "https://e.org/", "no address here"},
      {"<b>not bold</b> \"q\"", "https://e.org/", "&lt;b&gt;not bold&lt;/b&gt; &quot;q&quot;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_dialog_markup({.title = "Error", .text = c.text, .link_address = c.address}), c.markup)
        << c.text;
  }
}

}  // namespace
}  // namespace novra::platform
