#include "platform/windows/windows_api.h"
#include "process/end_deadline.h"
#include "process/fatal_stop.h"

namespace novra::process {
namespace {

struct Deadline {
  DWORD milliseconds = 0;
  UINT status = 0;
};
Deadline deadline;
LONG armed = 0;

// Touches nothing but the system's wait and end, so it works the same while the rest of the
// process is half torn down by exit().
DWORD WINAPI end_at_deadline(void*) {
  Sleep(deadline.milliseconds);
  TerminateProcess(GetCurrentProcess(), deadline.status);
  return 0;
}

}  // namespace

void end_process_within(std::chrono::milliseconds within, int status) {
  if (InterlockedExchange(&armed, 1) != 0) return;
  deadline = {static_cast<DWORD>(within.count()), static_cast<UINT>(status)};
  HANDLE thread =
      CreateThread(nullptr, 65536, &end_at_deadline, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) fatal_stop("cannot start the thread that bounds the end of the run");
  CloseHandle(thread);
}

}  // namespace novra::process
