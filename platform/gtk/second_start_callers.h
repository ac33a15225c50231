#pragma once

// The running program's side of the program socket: later starts' lines, read as their bytes
// arrive, each caller on a main-loop source of its own, so a caller that connects and says
// nothing holds up neither the window nor the callers after it.

#include <glib.h>

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <vector>

#include "platform/gtk/file_descriptor.h"
#include "platform/platform.h"

namespace novra::platform {

// Whether the other end of the connected socket runs as this process's user: the program and
// its later starts speak only to their own user.
bool same_user(int connection);

struct CallerLimits {
  // Callers read at the same time; one more pushes out the one that has waited longest, so
  // silent callers cannot keep a later start out.
  std::size_t at_once = 8;
  // How long a caller may take to send its line: a later start sends it at once and gives up
  // waiting for the answer after as long.
  std::chrono::milliseconds silence{3000};
};

class SecondStartCallers {
 public:
  // Accepts callers of the listening, non-blocking socket listener (which must outlive this
  // object) that run as the same user, and runs on_second_start for each line that asks for a
  // start once the events before it have run, answering the caller when it presented a window.
  SecondStartCallers(int listener, SecondStartHandler on_second_start, CallerLimits limits = {});
  SecondStartCallers(const SecondStartCallers&) = delete;
  SecondStartCallers& operator=(const SecondStartCallers&) = delete;
  ~SecondStartCallers();

 private:
  class Caller;
  void accept_callers();
  void finish(Caller& caller, const std::optional<SecondStart>& start);
  void answer_waiting();
  static gboolean on_listener(gint, GIOCondition, gpointer self);
  static gboolean on_events_done(gpointer self);

  struct WaitingStart {
    FileDescriptor connection;
    SecondStart start;
  };

  int listener_;
  SecondStartHandler on_second_start_;
  CallerLimits limits_;
  guint watch_ = 0;
  std::list<std::unique_ptr<Caller>> callers_;  // the longest waiting first
  // Later starts read, answered once the events that came before them have run.
  std::vector<WaitingStart> waiting_;
  guint answer_idle_ = 0;
};

}  // namespace novra::platform
