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

#include "platform/gtk/file_descriptor.h"
#include "platform/gtk/second_start_callers.h"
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

  FileDescriptor lock_;
  FileDescriptor listener_;
  SecondStartCallers callers_;
};

}  // namespace novra::platform
