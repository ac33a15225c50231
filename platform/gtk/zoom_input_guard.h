#pragma once

// Swallows the input that would zoom the page: Ctrl with the mouse wheel, Ctrl with plus,
// minus or 0, and touchpad pinch gestures.

#include <gtk/gtk.h>

#include <vector>

#include "platform/gtk/signal_connection.h"

namespace novra::platform {

// Which zoom input a page window swallows: all of it unless its record allows zoom. The
// windows a page opens get their opener's.
struct ZoomGuard {
  bool keys_and_wheel = true;
  bool pinch = true;
};

// Connects the guard's handlers to web_view; they stay until the connections go.
void guard_zoom_input(GtkWidget* web_view, ZoomGuard guard, std::vector<SignalConnection>& connections);

bool is_zoom_key(const GdkEventKey& event);
bool is_zoom_scroll(const GdkEventScroll& event);
bool is_pinch(const GdkEvent& event);

}  // namespace novra::platform
