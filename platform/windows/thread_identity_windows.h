#pragma once

// What a thread is called and what it keeps back for reporting a stack overflow.

#include <string_view>

namespace novra::platform::win32 {

// Bytes of stack the system keeps back on each prepared thread for the overflow report.
inline constexpr unsigned long kOverflowReportStackBytes = 20480;

// Installs the process-wide handler that reports a stack overflow with one fixed line naming
// the thread, then leaves the overflow to the system's default handling. Once per process;
// later calls do nothing.
void install_overflow_report();

// Keeps kOverflowReportStackBytes of the calling thread's stack back for the report.
void keep_stack_for_overflow_report();

// Names the calling thread: its description (seen by debuggers), the name in fatal-stop
// reports, and the name in the overflow report. name must outlive the thread.
void name_current_thread(std::string_view name);

// The entry wrapper records the thread it runs on as the process's main thread.
void remember_main_thread();
bool is_main_thread();

}  // namespace novra::platform::win32
