#pragma once

// At most one address a second goes to the desktop's handlers, so a page cannot start the
// user's browser (or mail program) over and over; those that come sooner are dropped.

#include <chrono>
#include <optional>

namespace novra::shell {

class HandOverPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // Whether an address may be handed over at now; counts it if so.
  bool admit(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace novra::shell
