// Process entry: the shell builder, the application context built on a thread with a large
// stack, and the hand-over to the window shell's run operation.

#include <string>
#include <vector>

#include "context/app_context.h"
#include "platform/platform.h"
#include "process/fatal_stop.h"
#include "process/stack_overflow_report.h"
#include "process/thread.h"
#include "shell/builder.h"
#include "shell/run.h"

namespace {

// Building the context from constants needs more stack than the main thread is sure to have.
constexpr std::size_t kContextThreadStackBytes = 8388608;
constexpr char kContextThreadName[] = "context-builder";

}  // namespace

int main(int argc, char** argv) {
  novra::process::install_stack_overflow_report();
  novra::set_thread_report_name("main");

  auto platform = novra::platform::make_platform();
  if (!platform) novra::fatal_stop("no platform layer in this build");
  auto builder = novra::shell::make_shell_builder(*platform);

  auto context = novra::process::compute_on_thread(kContextThreadName, kContextThreadStackBytes,
                                                   [] { return novra::context::build_app_context(); });
  if (!context) novra::fatal_stop("unable to create thread with 8MiB stack: " + context.error().message);

  // Arguments are accepted and ignored; the shell only keeps them.
  std::vector<std::string> arguments(argv, argv + argc);
  const auto failure =
      novra::shell::run(std::move(platform), std::move(builder), std::move(*context), std::move(arguments));
  novra::fatal_stop("running the application failed: " + failure.message);
}
