#pragma once

// The running program's hold on its profile: the lock in the profile folder (the system lets
// it go when the process ends, however it ends) and the socket beside it on which later
// starts reach the program. The folder is kept private to its user, and a caller on the
// socket that is not the same user is ignored.

#include <glib.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/file_descriptor.h"
#include "platform/platform.h"

namespace novra::platform {

class ProfileOwner {
 public:
  // Claims the profile in folder, or hands this start over to the program holding it (sending
  // activation_token). On a claim, owner holds the profile until it is destroyed, and
  // on_second_start runs on the main loop for each later start.
  static std::expected<ProfileClaim, Error> claim(const std::filesystem::path& folder,
                                                  std::string_view activation_token,
                                                  const SecondStartHandler& on_second_start,
                                                  std::unique_ptr<ProfileOwner>& owner);
  ProfileOwner(const ProfileOwner&) = delete;
  ProfileOwner& operator=(const ProfileOwner&) = delete;
  ~ProfileOwner();

 private:
  ProfileOwner(FileDescriptor lock, FileDescriptor listener, SecondStartHandler on_second_start);
  void answer_caller();
  void answer_waiting();
  static gboolean on_caller(gint, GIOCondition, gpointer self);
  static gboolean on_events_done(gpointer self);

  struct WaitingStart {
    FileDescriptor connection;
    SecondStart start;
  };

  FileDescriptor lock_;
  FileDescriptor listener_;
  SecondStartHandler on_second_start_;
  guint watch_ = 0;
  // Later starts read, answered once the events that came before them have run.
  std::vector<WaitingStart> waiting_;
  guint answer_idle_ = 0;
};

}  // namespace novra::platform
