/*
 * Runs work on a new thread with a chosen stack size while the caller blocks until it ends. A
 * refused stack size or thread creation comes back as an error; a failed attribute setup or join
 * goes to fatal_stop.
 */
#include <pthread.h>

#include <string>

#include "process/fatal_stop.h"
#include "process/os_error.h"
#include "process/thread.h"
#include "process/thread_start.h"

namespace novra::process {
namespace {

// Borrows the ThreadStart on the waiting caller's stack, so it frees nothing.
extern "C" void* thread_entry(void* argument) {
  run_thread_start(*static_cast<const ThreadStart*>(argument), set_thread_report_name);
  return nullptr;
}

// Releases the attributes on every return path, early errors included, and only if their setup
// succeeded. A copy would destroy them twice.
class ThreadAttributes {
 public:
  ThreadAttributes() { initialised_ = pthread_attr_init(&attributes_) == 0; }
  ~ThreadAttributes() {
    if (initialised_) pthread_attr_destroy(&attributes_);
  }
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
  // Pthread calls return their error code instead of setting errno; a size below PTHREAD_STACK_MIN
  // gives EINVAL.
  if (const int code = pthread_attr_setstacksize(attributes.get(), stack_bytes); code != 0)
    return std::unexpected(Error{describe_os_error(code)});

  pthread_t thread{};
  if (const int code = pthread_create(&thread, attributes.get(), thread_entry, &start); code != 0)
    return std::unexpected(Error{describe_os_error(code)});
  // The thread is joinable and start lives on this frame, so the wait cannot be skipped.
  if (const int code = pthread_join(thread, nullptr); code != 0)
    fatal_stop("waiting for thread '" + start.report_name + "' failed: " + describe_os_error(code));
  // The join has returned, so the caller sees everything work wrote.
  return {};
}

}  // namespace novra::process
