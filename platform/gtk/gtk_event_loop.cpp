/*
 * Runs the GTK main loop and returns the code given to exit(), which may also be called before
 * run(); the ready callback starts from an idle source once the loop turns.
 */
#include "platform/gtk/gtk_event_loop.h"

#include <gtk/gtk.h>

#include "platform/gtk/callback_guard.h"

namespace novra::platform {

int GtkEventLoop::run(std::function<void()> on_ready) {
  on_ready_ = std::move(on_ready);
  if (exit_requested_) return exit_code_;
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &GtkEventLoop::on_idle, this, nullptr);
  running_ = true;
  gtk_main();
  running_ = false;
  return exit_code_;
}

void GtkEventLoop::exit(int code) {
  exit_code_ = code;
  // A repeated call updates the code but quits the loop only once.
  if (running_ && !exit_requested_) gtk_main_quit();
  exit_requested_ = true;
}

gboolean GtkEventLoop::on_idle(gpointer self) {
  guarded("event loop ready", [&] {
    auto& loop = *static_cast<GtkEventLoop*>(self);
    if (loop.exit_requested_) return;
    auto on_ready = std::move(loop.on_ready_);
    if (on_ready) on_ready();
  });
  return G_SOURCE_REMOVE;
}

}  // namespace novra::platform
