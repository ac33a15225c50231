#include "platform/gtk/second_start_callers.h"

#include <gdk/gdk.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/file_descriptor.h"
#include "platform/gtk/second_start.h"

namespace novra::platform {

bool same_user(int connection) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

class SecondStartCallers::Caller {
 public:
  Caller(SecondStartCallers& callers, FileDescriptor connection)
      : callers_(callers), connection_(std::move(connection)) {
    read_watch_ = g_unix_fd_add(connection_.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                &Caller::on_readable, this);
    silence_watch_ =
        g_timeout_add(static_cast<guint>(callers.limits_.silence.count()), &Caller::on_silence, this);
  }
  FileDescriptor take_connection() { return std::move(connection_); }

  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;
  ~Caller() {
    g_source_remove(read_watch_);
    g_source_remove(silence_watch_);
  }

 private:
  enum class Read { more, ended };

  // Takes what has arrived, never more than one line's worth in all.
  Read take() {
    char chunk[256];
    while (!received_.contains('\n') && received_.size() <= kMaxSecondStartLine) {
      const std::size_t room = std::min(sizeof(chunk), kMaxSecondStartLine + 1 - received_.size());
      const ssize_t got = recv(connection_.get(), chunk, room, MSG_DONTWAIT);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Read::more;
      if (got <= 0) return Read::ended;
      received_.append(chunk, static_cast<std::size_t>(got));
    }
    return Read::ended;
  }

  static gboolean on_readable(gint, GIOCondition, gpointer self) {
    return guarded("later start", [&]() -> gboolean {
      auto& caller = *static_cast<Caller*>(self);
      if (caller.take() == Read::more) return G_SOURCE_CONTINUE;
      // Anything after the line end, a missing one or a line too long makes it no start.
      const std::optional<SecondStart> start = read_second_start_line(caller.received_);
      caller.callers_.finish(caller, start);  // ends the caller and this source
      return G_SOURCE_REMOVE;
    });
  }

  static gboolean on_silence(gpointer self) {
    return guarded("silent later start", [&]() -> gboolean {
      auto& caller = *static_cast<Caller*>(self);
      caller.callers_.finish(caller, std::nullopt);
      return G_SOURCE_REMOVE;
    });
  }

  SecondStartCallers& callers_;
  FileDescriptor connection_;
  std::string received_;
  guint read_watch_ = 0;
  guint silence_watch_ = 0;
};

SecondStartCallers::SecondStartCallers(int listener, SecondStartHandler on_second_start, CallerLimits limits)
    : listener_(listener), on_second_start_(std::move(on_second_start)), limits_(limits) {
  watch_ = g_unix_fd_add(listener_, G_IO_IN, &SecondStartCallers::on_listener, this);
}

SecondStartCallers::~SecondStartCallers() {
  if (watch_ != 0) g_source_remove(watch_);
  if (answer_idle_ != 0) g_source_remove(answer_idle_);
  callers_.clear();
}

void SecondStartCallers::accept_callers() {
  // A few at a time: the listener stays ready while more wait, and the window gets its turn.
  for (std::size_t accepted = 0; accepted < limits_.at_once; ++accepted) {
    FileDescriptor connection(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!connection) return;
    if (!same_user(connection.get())) continue;
    if (callers_.size() >= limits_.at_once) callers_.pop_front();
    callers_.push_back(std::make_unique<Caller>(*this, std::move(connection)));
  }
}

void SecondStartCallers::finish(Caller& caller, const std::optional<SecondStart>& start) {
  if (start) {
    // Taken over once the events the display already holds for this program have run: a close of
    // its last window that came first (the user closed it and started the program again) must end
    // the program before it answers, or the later start would end with no window at all.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
    waiting_.push_back({caller.take_connection(), *start});
    if (answer_idle_ == 0) answer_idle_ = g_idle_add(&SecondStartCallers::on_events_done, this);
  }
  std::erase_if(callers_, [&](const auto& held) { return held.get() == &caller; });
}

void SecondStartCallers::answer_waiting() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // A program that is ending presents nothing and leaves the caller unanswered: it tries again
  // and takes the profile once this process has let go of it. The answer fits the socket's empty
  // buffer; a caller gone by now needs none.
  for (auto& [connection, start] : waiting)
    if (on_second_start_ && on_second_start_(start))
      send(connection.get(), kSecondStartAnswer.data(), kSecondStartAnswer.size(), MSG_NOSIGNAL);
}

gboolean SecondStartCallers::on_events_done(gpointer self) {
  guarded("later start", [&] {
    auto& callers = *static_cast<SecondStartCallers*>(self);
    callers.answer_idle_ = 0;
    callers.answer_waiting();
  });
  return G_SOURCE_REMOVE;
}

gboolean SecondStartCallers::on_listener(gint, GIOCondition, gpointer self) {
  guarded("later start", [&] { static_cast<SecondStartCallers*>(self)->accept_callers(); });
  return G_SOURCE_CONTINUE;
}

}  // namespace novra::platform
