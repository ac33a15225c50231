#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "process/end_deadline.h"
#include "process/fatal_stop.h"

namespace novra::process {
namespace {

struct Deadline {
  timespec at{};
  int status = 0;
};
Deadline deadline;
std::atomic<bool> armed{false};

// Touches nothing but the clock and _exit, so it works the same while the rest of the process
// is half torn down by exit().
extern "C" void* end_at_deadline(void*) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline.at, nullptr) == EINTR) {
  }
  _exit(deadline.status);
}

}  // namespace

void end_process_within(std::chrono::milliseconds within, int status) {
  if (armed.exchange(true)) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto at = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + within;
  const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
  deadline.at = {.tv_sec = static_cast<time_t>(seconds.count()),
                 .tv_nsec = static_cast<long>(std::chrono::nanoseconds(at - seconds).count())};
  deadline.status = status;
  pthread_attr_t attributes;
  pthread_t thread;
  // A small stack: the thread only sleeps.
  if (pthread_attr_init(&attributes) != 0 ||
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0 ||
      pthread_attr_setstacksize(&attributes, 65536) != 0 ||
      pthread_create(&thread, &attributes, &end_at_deadline, nullptr) != 0)
    fatal_stop("cannot start the thread that bounds the end of the run");
  pthread_attr_destroy(&attributes);
}

}  // namespace novra::process
