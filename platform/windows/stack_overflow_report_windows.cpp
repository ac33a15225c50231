#include "platform/windows/thread_identity_windows.h"
#include "process/stack_overflow_report.h"

namespace novra::process {

static_assert(kOverflowReportStackBytes == platform::win32::kOverflowReportStackBytes);

// The entry wrapper has already installed the handler for the main thread; a second call
// only keeps the calling thread's reserve.
void install_stack_overflow_report() {
  platform::win32::install_overflow_report();
}

void prepare_thread_for_overflow_report() {
  platform::win32::keep_stack_for_overflow_report();
}

}  // namespace novra::process
