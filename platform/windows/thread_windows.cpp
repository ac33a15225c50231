#include <exception>
#include <memory>
#include <string>

#include "platform/windows/text_windows.h"
#include "platform/windows/thread_identity_windows.h"
#include "platform/windows/windows_api.h"
#include "process/fatal_stop.h"
#include "process/os_error.h"
#include "process/thread.h"

namespace novra::process {
namespace {

struct ThreadStart {
  std::string report_name;
  std::function<void()> work;
};

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The thread's entry is a C callback: nothing may escape it.
DWORD WINAPI run_thread_start(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
  platform::win32::name_current_thread(start->report_name);
  platform::win32::keep_stack_for_overflow_report();
  try {
    start->work();
  } catch (const std::exception& failure) {
    fatal_stop(std::string("uncaught exception: ") + failure.what());
  } catch (...) {
    fatal_stop("uncaught exception of unknown type");
  }
  return 0;
}

}  // namespace

std::expected<void, Error> run_on_thread_and_wait(std::string_view report_name, std::size_t stack_bytes,
                                                  std::function<void()> work) {
  ThreadStart start{std::string(report_name), std::move(work)};
  // The size is a reservation of address space; the system commits pages as the stack grows.
  const OwnedHandle thread(CreateThread(nullptr, stack_bytes, run_thread_start, &start,
                                        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (thread == nullptr) return std::unexpected(Error{describe_os_error(static_cast<int>(GetLastError()))});
  // start lives on this frame, so the wait cannot be skipped.
  if (WaitForSingleObject(thread.get(), INFINITE) != WAIT_OBJECT_0)
    fatal_stop("waiting for thread '" + start.report_name +
               "' failed: " + describe_os_error(static_cast<int>(GetLastError())));
  return {};
}

}  // namespace novra::process
