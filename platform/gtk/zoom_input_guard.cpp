/*
 * Keeps zoom input from the web view: a handler returns true for a matching event, which ends
 * GTK's signal emission, and false for others, which carry on to the page. The connections go into
 * the caller's vector, so the caller decides how long the guard lasts.
 */
#include "platform/gtk/zoom_input_guard.h"

namespace novra::platform {
namespace {

bool control_held(guint state) {
  return (state & gtk_accelerator_get_default_mod_mask() & GDK_CONTROL_MASK) != 0;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  return is_zoom_key(*event);
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer) {
  return is_zoom_scroll(*event);
}

gboolean on_event(GtkWidget*, GdkEvent* event, gpointer) {
  return is_pinch(*event);
}

}  // namespace

bool is_zoom_key(const GdkEventKey& event) {
  if (!control_held(event.state)) return false;
  switch (event.keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
    case GDK_KEY_minus:
    // Shift with the minus key gives underscore on many layouts.
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
    // Keypad 0 sends Insert while Num Lock is off.
    case GDK_KEY_KP_Insert:
      return true;
    default:
      return false;
  }
}

bool is_zoom_scroll(const GdkEventScroll& event) {
  return control_held(event.state);
}

bool is_pinch(const GdkEvent& event) {
  return event.type == GDK_TOUCHPAD_PINCH;
}

void guard_zoom_input(GtkWidget* web_view, ZoomGuard guard, std::vector<SignalConnection>& connections) {
  if (guard.keys_and_wheel) {
    connections.emplace_back(web_view, "key-press-event", G_CALLBACK(on_key_press), nullptr);
    connections.emplace_back(web_view, "scroll-event", G_CALLBACK(on_scroll), nullptr);
  }
  // The general "event" signal comes before the specific ones and also carries pinches.
  if (guard.pinch) connections.emplace_back(web_view, "event", G_CALLBACK(on_event), nullptr);
}

}  // namespace novra::platform
