#include "platform/gtk/desktop_hand_over.h"

#include "platform/gtk/gobject_ref.h"
#include "shell/navigation_policy.h"

namespace novra::platform {

void DesktopHandOver::open(const char* address) {
  if (address == nullptr || !shell::is_hand_over_target(address) ||
      !pace_.admit(shell::HandOverPace::Clock::now()))
    return;
  // With the display's launch context the handler starts on the program's display, with the
  // startup notification the desktop uses to bring its window to the front.
  auto context = adopt(gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(parent_))));
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address, G_APP_LAUNCH_CONTEXT(context.get()), &error))
    g_error_free(error);
}

}  // namespace novra::platform
