#pragma once

// Files dragged onto a window whose record turns drag-and-drop on are the shell's, not the
// page's: the web view would otherwise hand them to the page or open them in its place. The
// program listens for no drop, so the shell declines them; drags that start inside the
// program (text or elements moved within the page) still reach the web view.

#include <gtk/gtk.h>

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"

namespace novra::platform {

class FileDropGuard {
 public:
  explicit FileDropGuard(GtkWidget* web_view);

 private:
  GObjectRef<GtkWidget> web_view_;  // kept alive until the handlers are disconnected
  SignalConnection motion_;
  SignalConnection drop_;
};

// Whether a guard declines file drops on this widget now.
bool has_file_drop_guard(GtkWidget* widget);

// Whether a drag comes from outside the program and carries files or addresses.
bool is_outside_file_drag(GdkDragContext* context);

}  // namespace novra::platform
