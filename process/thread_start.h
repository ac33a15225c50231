#pragma once

// What each system's thread entry (platform/<system>/thread_*.cpp) is handed, and the body it
// runs, the same on every system.

#include <functional>
#include <string>
#include <string_view>

namespace novra::process {

struct ThreadStart {
  std::string report_name;
  std::function<void()> work;
};

// Called first thing on the new thread by the system's entry, a C callback, so nothing escapes
// it: names the thread the system's way (name_thread, which gives the fatal-stop reports their
// name too), prepares it for the overflow report and runs the work; an exception escaping the
// work is a fatal stop on that thread.
void run_thread_start(const ThreadStart& start, void (*name_thread)(std::string_view name)) noexcept;

}  // namespace novra::process
