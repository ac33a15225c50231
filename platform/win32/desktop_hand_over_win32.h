#pragma once

// Addresses the program's windows do not show, handed to the shell's default open action for
// their scheme (the user's browser for web addresses, the mail program for mail addresses),
// where the address shows; at most one a second, for the whole program.

#include <string_view>

namespace novra::platform::win32 {

// Does nothing for an address the desktop may not be given (shell/navigation_policy.h) or one
// that comes within a second of the last.
void hand_over_to_desktop(std::string_view address);

}  // namespace novra::platform::win32
