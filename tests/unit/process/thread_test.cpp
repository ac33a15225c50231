/*
 * Runs work on a separate named thread and checks what comes back to the caller. The work reports
 * its own stack size and thread name, hands over a move-only value, fails to start, or throws. A
 * thread that cannot be made yields an error value, while an exception inside the work ends the
 * whole process.
 */
#include "process/thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <memory>
#include <string>

#include "process/fatal_stop.h"

namespace novra::process {
namespace {

constexpr std::size_t kEightMiB = 8388608;

struct SeenOnThread {
  std::size_t stack_size = 0;
  std::string report_name;
  bool on_caller_thread = true;
};

TEST(ContextThread, RunsWithTheRequestedStackAndName) {
  const pthread_t caller = pthread_self();
  auto seen = compute_on_thread("context-builder", kEightMiB, [&] {
    SeenOnThread result;
    pthread_attr_t attributes;
    // The attributes object is filled, and so needs destroying, only when this call succeeds. On
    // failure stack_size stays 0 and the size check below fails.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &result.stack_size);
      pthread_attr_destroy(&attributes);
    }
    result.report_name = std::string(thread_report_name());
    result.on_caller_thread = pthread_equal(caller, pthread_self()) != 0;
    return result;
  });
  ASSERT_TRUE(seen) << seen.error().message;
  EXPECT_EQ(seen->stack_size, kEightMiB);
  EXPECT_EQ(seen->report_name, "context-builder");
  EXPECT_FALSE(seen->on_caller_thread);
}

TEST(ContextThread, ResultIsMovedBackNotCopied) {
  // A unique_ptr has no copy constructor, so this compiles only if the value is moved at each step
  // from the thread to the caller.
  auto result = compute_on_thread("context-builder", kEightMiB, [] { return std::make_unique<int>(42); });
  ASSERT_TRUE(result);
  EXPECT_EQ(**result, 42);
}

TEST(ContextThread, ThreadThatCannotBeMadeGivesTheSystemError) {
  bool ran = false;
  // No system can map a stack this large.
  auto result = run_on_thread_and_wait("context-builder", std::numeric_limits<std::size_t>::max() / 2,
                                       [&] { ran = true; });
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error().message, ::testing::ContainsRegex(R"(\(os error [0-9]+\)$)"));
  EXPECT_FALSE(ran);
}

TEST(ContextThread, ExceptionOnTheThreadIsAFatalStopNamingIt) {
  // The statement runs in a child process, whose error output is matched against the pattern.
  EXPECT_DEATH((void)run_on_thread_and_wait("context-builder", kEightMiB,
                                            [] { throw std::runtime_error("constant broke"); }),
               "thread 'context-builder'.*uncaught exception: constant broke");
}

}  // namespace
}  // namespace novra::process
