/*
 * Runs a piece of work on a new thread with a chosen stack size and blocks until it ends. The
 * caller's frame holds the name and the work, and the new thread reads them through a pointer.
 * Failure to set the size or start the thread comes back as an Error; an exception from the work
 * stops the program.
 */
#include <pthread.h>

#include <exception>
#include <string>

#include "process/fatal_stop.h"
#include "process/os_error.h"
#include "process/stack_overflow_report.h"
#include "process/thread.h"

namespace novra::process {
namespace {

struct ThreadStart {
  std::string report_name;
  std::function<void()> work;
};

// The thread's entry is a C callback: nothing may escape it.
extern "C" void* run_thread_start(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
  set_thread_report_name(start->report_name);
  // Must run on the new thread, before the work: the guard range and reserve stack it sets up are
  // thread-local.
  prepare_thread_for_overflow_report();
  try {
    start->work();
  } catch (const std::exception& failure) {
    fatal_stop(std::string("uncaught exception: ") + failure.what());
  } catch (...) {
    fatal_stop("uncaught exception of unknown type");
  }
  return nullptr;
}

class ThreadAttributes {
 public:
  ThreadAttributes() { initialised_ = pthread_attr_init(&attributes_) == 0; }
  ~ThreadAttributes() {
    if (initialised_) pthread_attr_destroy(&attributes_);
  }
  // A copy would destroy the same attributes twice.
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  bool initialised() const { return initialised_; }
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
  bool initialised_ = false;
};

}  // namespace

std::expected<void, Error> run_on_thread_and_wait(std::string_view report_name, std::size_t stack_bytes,
                                                  std::function<void()> work) {
  ThreadStart start{std::string(report_name), std::move(work)};
  ThreadAttributes attributes;
  if (!attributes.initialised()) fatal_stop("pthread_attr_init failed");
  // pthread calls return their error code instead of setting errno. A size below PTHREAD_STACK_MIN
  // is refused here, before any thread exists.
  if (const int code = pthread_attr_setstacksize(attributes.get(), stack_bytes); code != 0)
    return std::unexpected(Error{describe_os_error(code)});

  pthread_t thread{};
  if (const int code = pthread_create(&thread, attributes.get(), run_thread_start, &start); code != 0)
    return std::unexpected(Error{describe_os_error(code)});
  // The thread is joinable and start lives on this frame, so the wait cannot be skipped.
  if (const int code = pthread_join(thread, nullptr); code != 0)
    fatal_stop("waiting for thread '" + start.report_name + "' failed: " + describe_os_error(code));
  // Reached only after the work has returned, so whatever it captured by reference is free again.
  return {};
}

}  // namespace novra::process
