/*
 * Spaces out hand-overs by timing each attempt against the last admitted one; refused attempts
 * leave that time unchanged.
 */
#include "shell/hand_over_pace.h"

namespace novra::shell {

bool HandOverPace::admit(Clock::time_point now) {
  if (last_ && now - *last_ < kInterval) return false;
  last_ = now;
  return true;
}

}  // namespace novra::shell
