#include "shell/hand_over_pace.h"

#include <gtest/gtest.h>

namespace novra::shell {
namespace {

using std::chrono::milliseconds;

TEST(HandOverPace, OneASecondTheRestDropped) {
  HandOverPace pace;
  const HandOverPace::Clock::time_point start{std::chrono::hours(5)};
  EXPECT_TRUE(pace.admit(start));
  EXPECT_FALSE(pace.admit(start));
  EXPECT_FALSE(pace.admit(start + milliseconds(999)));
  // A dropped one does not push the next turn back.
  EXPECT_TRUE(pace.admit(start + milliseconds(1000)));
  EXPECT_FALSE(pace.admit(start + milliseconds(1500)));
  EXPECT_TRUE(pace.admit(start + milliseconds(2000)));
}

TEST(HandOverPace, AFloodGetsOneAddressThrough) {
  HandOverPace pace;
  const HandOverPace::Clock::time_point start{};
  int admitted = 0;
  for (int call = 0; call < 300; ++call) admitted += pace.admit(start + milliseconds(call)) ? 1 : 0;
  EXPECT_EQ(admitted, 1);
}

}  // namespace
}  // namespace novra::shell
