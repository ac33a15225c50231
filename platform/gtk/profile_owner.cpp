#include "platform/gtk/profile_owner.h"

#include <fcntl.h>
#include <gdk/gdk.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/second_start.h"

namespace novra::platform {
namespace {

constexpr const char* kLockName = "program.lock";
constexpr const char* kSocketName = "program.socket";
// How long a start keeps trying, how long it waits for one answer, and how often it tries.
constexpr auto kClaimTime = std::chrono::seconds(15);
constexpr int kAnswerMilliseconds = 3000;
constexpr auto kRoundPause = std::chrono::milliseconds(25);
// How long the running program waits for a caller's line.
constexpr int kCallerMilliseconds = 1000;

Error system_error(const std::string& what) {
  return Error{what + ": " + std::strerror(errno)};
}

// The socket's address through the open folder: a profile path can be longer than a socket
// address may be.
std::expected<sockaddr_un, Error> socket_address(const FileDescriptor& folder) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/proc/self/fd/" + std::to_string(folder.get()) + "/" + kSocketName;
  if (path.size() >= sizeof(address.sun_path)) return std::unexpected(Error{"socket address too long"});
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

std::expected<FileDescriptor, Error> open_private_folder(const std::filesystem::path& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return std::unexpected(Error{"cannot create folder " + folder.string() + ": " + made.message()});
  FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return std::unexpected(system_error("cannot open the profile folder " + folder.string()));
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) return std::unexpected(system_error("cannot read " + folder.string()));
  if (status.st_uid != geteuid()) {
    return std::unexpected(Error{"the profile folder " + folder.string() + " belongs to another user"});
  }
  // Cookies and the socket of the running program live here: for its user alone.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && fchmod(fd.get(), status.st_mode & S_IRWXU) != 0) {
    return std::unexpected(system_error("cannot make " + folder.string() + " private"));
  }
  return fd;
}

bool same_user(int connection) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Reads up to one line end or the cap, waiting at most milliseconds in all.
std::string read_line(int connection, int milliseconds) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  char chunk[256];
  while (line.size() <= kMaxSecondStartLine && !line.ends_with('\n')) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    pollfd ready{.fd = connection, .events = POLLIN, .revents = 0};
    if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t got = recv(connection, chunk, sizeof(chunk), 0);
    if (got <= 0) break;
    line.append(chunk, static_cast<std::size_t>(got));
  }
  return line;
}

bool send_all(int connection, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = send(connection, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool hand_over(const FileDescriptor& folder, std::string_view activation_token) {
  auto address = socket_address(folder);
  if (!address) return false;
  FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!connection) return false;
  // A holder that is still starting has no socket yet; one that was killed left its socket
  // file behind with nobody listening.
  if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    return false;
  }
  if (!same_user(connection.get())) return false;
  return send_all(connection.get(), second_start_line(activation_token)) &&
         read_line(connection.get(), kAnswerMilliseconds) == kSecondStartAnswer;
}

std::expected<FileDescriptor, Error> listen_beside(const FileDescriptor& folder) {
  auto address = socket_address(folder);
  if (!address) return std::unexpected(address.error());
  // Left by a holder that was killed: the lock is ours, so nobody listens on it.
  if (unlinkat(folder.get(), kSocketName, 0) != 0 && errno != ENOENT) {
    return std::unexpected(system_error("cannot remove the old program socket"));
  }
  FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener) return std::unexpected(system_error("cannot make the program socket"));
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      listen(listener.get(), 8) != 0) {
    return std::unexpected(system_error("cannot listen on the program socket"));
  }
  return listener;
}

}  // namespace

std::expected<ProfileClaim, Error> ProfileOwner::claim(const std::filesystem::path& folder,
                                                       std::string_view activation_token,
                                                       const SecondStartHandler& on_second_start,
                                                       std::unique_ptr<ProfileOwner>& owner) {
  auto folder_fd = open_private_folder(folder);
  if (!folder_fd) return std::unexpected(folder_fd.error());
  // Close-on-exec, so no process the program or the engine starts holds the lock on.
  FileDescriptor lock(openat(folder_fd->get(), kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return std::unexpected(system_error("cannot open the profile lock in " + folder.string()));

  const auto give_up_at = std::chrono::steady_clock::now() + kClaimTime;
  auto claim = claim_or_hand_over({
      .take_lock = [&]() -> std::expected<bool, Error> {
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EWOULDBLOCK || errno == EINTR) return false;
        return std::unexpected(system_error("cannot lock the profile " + folder.string()));
      },
      .hand_over = [&] { return hand_over(*folder_fd, activation_token); },
      .wait =
          [&] {
            std::this_thread::sleep_for(kRoundPause);
            return std::chrono::steady_clock::now() < give_up_at;
          },
  });
  if (!claim || *claim == ProfileClaim::handed_over) return claim;

  auto listener = listen_beside(*folder_fd);
  if (!listener) return std::unexpected(listener.error());
  owner.reset(new ProfileOwner(std::move(lock), std::move(*listener), on_second_start));
  return ProfileClaim::claimed;
}

ProfileOwner::ProfileOwner(FileDescriptor lock, FileDescriptor listener, SecondStartHandler on_second_start)
    : lock_(std::move(lock)), listener_(std::move(listener)), on_second_start_(std::move(on_second_start)) {
  watch_ = g_unix_fd_add(listener_.get(), G_IO_IN, &ProfileOwner::on_caller, this);
}

ProfileOwner::~ProfileOwner() {
  if (watch_ != 0) g_source_remove(watch_);
  if (answer_idle_ != 0) g_source_remove(answer_idle_);
}

void ProfileOwner::answer_caller() {
  FileDescriptor connection(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!connection || !same_user(connection.get())) return;
  // Callers write their line at once, so this wait is short; a caller that does not gets
  // no answer and tries again.
  const auto start = read_second_start_line(read_line(connection.get(), kCallerMilliseconds));
  if (!start) return;
  // Taken over once the events the display already holds for this program have run: a close of
  // its last window that came first (the user closed it and started the program again) must end
  // the program before it answers, or the later start would end with no window at all.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  waiting_.push_back({std::move(connection), *start});
  if (answer_idle_ == 0) answer_idle_ = g_idle_add(&ProfileOwner::on_events_done, this);
}

void ProfileOwner::answer_waiting() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // A program that is ending presents nothing and leaves the caller unanswered: it tries again
  // and takes the profile once this process has let go of it.
  for (auto& [connection, start] : waiting)
    if (on_second_start_ && on_second_start_(start)) send_all(connection.get(), kSecondStartAnswer);
}

gboolean ProfileOwner::on_events_done(gpointer self) {
  guarded("later start", [&] {
    auto& owner = *static_cast<ProfileOwner*>(self);
    owner.answer_idle_ = 0;
    owner.answer_waiting();
  });
  return G_SOURCE_REMOVE;
}

gboolean ProfileOwner::on_caller(gint, GIOCondition, gpointer self) {
  guarded("later start", [&] { static_cast<ProfileOwner*>(self)->answer_caller(); });
  return G_SOURCE_CONTINUE;
}

}  // namespace novra::platform
