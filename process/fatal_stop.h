#pragma once

#include <source_location>
#include <string_view>

namespace novra {

// The one failure path of the program: writes a report (thread name, source position,
// message) to standard error and ends the process at once through the platform's fail-fast
// request. Nothing is unwound, no destructor or atexit handler runs.
[[noreturn]] void fatal_stop(std::string_view message,
                             std::source_location where = std::source_location::current());

// The name that reports use for the calling thread ("main" for the main thread). Kept in the
// program only: on Linux renaming the OS thread of the main thread would rename the process.
void set_thread_report_name(std::string_view name);
std::string_view thread_report_name();

// Ends the process immediately with the platform's fail-fast status. Defined once per
// platform (abort() on POSIX, the fail-fast request with reason 7 on Windows).
[[noreturn]] void fail_fast();

}  // namespace novra
