#include <memory>
#include <string>

#include "platform/windows/text_windows.h"
#include "platform/windows/thread_identity_windows.h"
#include "platform/windows/windows_api.h"
#include "process/fatal_stop.h"
#include "process/os_error.h"
#include "process/thread.h"
#include "process/thread_start.h"

namespace novra::process {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

DWORD WINAPI thread_entry(void* argument) {
  run_thread_start(*static_cast<const ThreadStart*>(argument), platform::win32::name_current_thread);
  return 0;
}

}  // namespace

std::expected<void, Error> run_on_thread_and_wait(std::string_view report_name, std::size_t stack_bytes,
                                                  std::function<void()> work) {
  ThreadStart start{std::string(report_name), std::move(work)};
  // The size is a reservation of address space; the system commits pages as the stack grows.
  const OwnedHandle thread(
      CreateThread(nullptr, stack_bytes, thread_entry, &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (thread == nullptr) return std::unexpected(Error{describe_os_error(static_cast<int>(GetLastError()))});
  // start lives on this frame, so the wait cannot be skipped.
  if (WaitForSingleObject(thread.get(), INFINITE) != WAIT_OBJECT_0)
    fatal_stop("waiting for thread '" + start.report_name +
               "' failed: " + describe_os_error(static_cast<int>(GetLastError())));
  return {};
}

}  // namespace novra::process
