#pragma once

// One program per profile, without a session bus: the program holds a lock in the profile
// folder and listens on a socket beside it; a later start that finds the lock held sends the
// running program one line over the socket and ends once it answers. Here are the line, the
// answer and the order of attempts; profile_owner.h does the system calls.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace novra::platform {

inline constexpr std::string_view kSecondStartAnswer = "presented\n";
// Longer lines are not the program's: the reader stops there.
inline constexpr std::size_t kMaxSecondStartLine = 1024;

// "present" and the desktop's activation token, if any, on one line.
std::string second_start_line(std::string_view activation_token);

// The start a line asks for; nothing for a line that is not one (a token of other than
// visible ASCII, a missing line end, anything after it).
std::optional<SecondStart> read_second_start_line(std::string_view line);

struct ClaimAttempts {
  // Takes the profile's lock: true when it is now this process's, false when another holds it.
  std::function<std::expected<bool, Error>()> take_lock;
  // Asks the holder to take this start over: true once it has answered.
  std::function<bool()> hand_over;
  // Waits before the next round; false once the time for attempts is up.
  std::function<bool()> wait;
};

// Lock first, then hand-over, round after round: a holder that is still starting has no
// socket yet, and one that is ending lets the lock go before long, so either way a later
// round settles it.
std::expected<ProfileClaim, Error> claim_or_hand_over(const ClaimAttempts& attempts);

}  // namespace novra::platform
