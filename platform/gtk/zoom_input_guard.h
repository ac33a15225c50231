#pragma once

// Swallows the input that would zoom the page: Ctrl with the mouse wheel, Ctrl with plus,
// minus or 0, and touchpad pinch gestures.

#include <gtk/gtk.h>

namespace novra::platform {

bool is_zoom_key(const GdkEventKey& event);
bool is_zoom_scroll(const GdkEventScroll& event);
bool is_pinch(const GdkEvent& event);

}  // namespace novra::platform
