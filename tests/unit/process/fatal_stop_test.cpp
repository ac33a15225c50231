/*
 * Exercises fatal_stop in death tests, where a child process takes the abort and its error output
 * is matched, and checks the thread name used in that report.
 */
#include "process/fatal_stop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace novra {
namespace {

TEST(FatalStop, ReportsThreadPositionAndMessageThenFailsFast) {
  EXPECT_EXIT(
      {
        set_thread_report_name("main");
        fatal_stop("unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)");
      },
      ::testing::KilledBySignal(SIGABRT),
      "thread 'main' stopped at [^\n]*fatal_stop_test\\.cpp:[0-9]+: unable to create thread with 8MiB stack: "
      "Resource temporarily unavailable \\(os error 11\\)\n");
}

TEST(FatalStop, NothingIsCleanedUpOnTheWayOut) {
  // The pattern is anchored at both ends, so any output from the exit handler would fail it.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("clean-up ran\n", stderr); });
        fatal_stop("stop");
      },
      ::testing::KilledBySignal(SIGABRT), "^thread '[^']*' stopped at [^\n]*: stop\n$");
}

TEST(FatalStop, LongThreadNamesAreCutNotOverrun) {
  set_thread_report_name(std::string(200, 'n'));
  EXPECT_EQ(thread_report_name(), std::string(63, 'n'));
  // Runs in the test process itself, so the long name must not stay behind.
  set_thread_report_name("main");
  EXPECT_EQ(thread_report_name(), "main");
}

}  // namespace
}  // namespace novra
