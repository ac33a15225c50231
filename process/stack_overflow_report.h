#pragma once

// A stack overflow is the one failure that does not go through the fatal stop: the process
// cannot run ordinary code on the exhausted stack. A handler on a small stack of its own
// writes one fixed line naming the thread, then leaves the fault to the system's default
// action.

#include <cstddef>

namespace novra::process {

// Bytes kept back for the report on each thread that is prepared for it.
inline constexpr std::size_t kOverflowReportStackBytes = 20480;

// Installs the process-wide handler and prepares the calling thread. Call once, at entry.
void install_stack_overflow_report();

// Prepares the calling thread (its own reserve stack); for every thread the program starts.
// The reserve is released when the thread ends.
void prepare_thread_for_overflow_report();

}  // namespace novra::process
