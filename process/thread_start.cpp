#include "process/thread_start.h"

#include <exception>

#include "process/fatal_stop.h"
#include "process/stack_overflow_report.h"

namespace novra::process {

void run_thread_start(const ThreadStart& start, void (*name_thread)(std::string_view name)) noexcept {
  name_thread(start.report_name);
  prepare_thread_for_overflow_report();
  try {
    start.work();
  } catch (const std::exception& failure) {
    fatal_stop(std::string("uncaught exception: ") + failure.what());
  } catch (...) {
    fatal_stop("uncaught exception of unknown type");
  }
}

}  // namespace novra::process
