#pragma once

#include <glib.h>

#include "platform/platform.h"

namespace novra::platform {

// The GTK main loop. Ready means: the loop is running and idle for the first time.
class GtkEventLoop final : public EventLoop {
 public:
  int run(std::function<void()> on_ready) override;
  void exit(int code) override;

 private:
  static gboolean on_idle(gpointer self);

  std::function<void()> on_ready_;
  int exit_code_ = 0;
  bool exit_requested_ = false;
  bool running_ = false;
};

}  // namespace novra::platform
