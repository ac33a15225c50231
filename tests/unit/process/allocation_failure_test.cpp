#include "process/allocation_failure.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "context/app_context.h"
#include "process/fatal_stop.h"
#include "process/thread.h"

namespace novra {
namespace {

constexpr std::size_t kContextThreadStackBytes = 8388608;

// AddressSanitizer's allocator answers an exhausted or oversized request with its own report and
// abort, before our operator new sees the failure: there is nothing of ours to observe.
// GCC says so with a macro, clang with a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOVRA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NOVRA_ADDRESS_SANITIZER)
#define SKIP_UNDER_ADDRESS_SANITIZER() \
  GTEST_SKIP() << "the sanitizer's allocator handles allocation failure itself"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER() static_cast<void>(0)
#endif

// Reachable from outside the function, so the compiler keeps every allocation below.
void* kept_blocks = nullptr;

// Caps the address space at what is mapped now and takes every byte malloc can still hand
// out, so the next allocation of any size fails. The blocks are chained through themselves:
// keeping them needs no memory of its own.
void exhaust_memory() {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  ASSERT_GT(pages, 0);
  const rlimit limit{.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)),
                     .rlim_max = RLIM_INFINITY};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
  for (const std::size_t block :
       {std::size_t{1} << 20, std::size_t{1} << 12, std::size_t{64}, sizeof(void*)}) {
    while (void* memory = std::malloc(block)) {
      *static_cast<void**>(memory) = kept_blocks;
      kept_blocks = memory;
    }
  }
}

TEST(AllocationFailure, OutOfMemoryWhileTheContextIsBuiltIsAFatalStopNamingTheSize) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  EXPECT_EXIT(
      {
        set_thread_report_name("main");
        auto context = process::compute_on_thread("context-builder", kContextThreadStackBytes, [] {
          exhaust_memory();
          return context::build_app_context();
        });
        std::fputs("the context was built\n", stderr);
      },
      ::testing::KilledBySignal(SIGABRT),
      "^thread 'context-builder' stopped at [^\n]*: memory allocation of [1-9][0-9]* bytes failed\n$");
}

TEST(AllocationFailure, ReportNamesTheExactSize) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  EXPECT_EXIT(
      {
        set_thread_report_name("main");
        static_cast<void>(::operator new (std::size_t{1} << 62));
      },
      ::testing::KilledBySignal(SIGABRT),
      "thread 'main' stopped at [^\n]*: memory allocation of 4611686018427387904 bytes failed\n");
}

TEST(AllocationFailure, NoThrowFormsStillAnswerNull) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  EXPECT_EQ(::operator new (std::size_t{1} << 62, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](std::size_t{1} << 62, std::nothrow), nullptr);
}

}  // namespace
}  // namespace novra
