#include "process/stack_overflow_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <limits>

#include "process/thread.h"

namespace novra::process {
namespace {

// The report runs on the thread that overflowed: an 8 MiB thread like the context builder's.
constexpr std::size_t kEightMiB = 8388608;

#if !defined(__SANITIZE_ADDRESS__)
// Recursion the compiler cannot turn into a loop or fold away; the limit is never reached
// within an 8 MiB stack.
volatile int recursion_limit = std::numeric_limits<int>::max();
[[gnu::noinline]] int recurse_deeply(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth >= recursion_limit) return frame[0];
  return recurse_deeply(depth + 1) + frame[0];
}

TEST(StackOverflowReport, NamesTheThreadThenDiesBySignal) {
  EXPECT_EXIT(
      {
        install_stack_overflow_report();
        (void)run_on_thread_and_wait("context-builder", kEightMiB, [] { (void)recurse_deeply(0); });
      },
      ::testing::KilledBySignal(SIGSEGV), "\nthread 'context-builder' has overflowed its stack\n");
}

TEST(StackOverflowReport, OtherFaultsAreNotCalledOverflows) {
  EXPECT_EXIT(
      {
        install_stack_overflow_report();
        std::fputs("before\n", stderr);
        volatile int* nowhere = nullptr;
        *nowhere = 1;
      },
      ::testing::KilledBySignal(SIGSEGV), "^before\n$");
}
#endif

}  // namespace
}  // namespace novra::process
