#include "process/end_deadline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace novra::process {
namespace {

using std::chrono::milliseconds;

TEST(EndDeadline, AProcessStuckInItsEndIsGoneWithTheStatus) {
  // Stuck in the main loop, and stuck in an exit handler (as a library's can be at exit).
  EXPECT_EXIT(
      {
        end_process_within(milliseconds(50), 0);
        for (;;) pause();
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        std::atexit([] {
          for (;;) pause();
        });
        end_process_within(milliseconds(50), 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EndDeadline, AnEndBeforeTheDeadlineIsTheProcesssOwn) {
  EXPECT_EXIT(
      {
        end_process_within(milliseconds(60000), 0);
        end_process_within(milliseconds(1), 5);  // ignored: the first deadline holds
        usleep(100000);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace novra::process
