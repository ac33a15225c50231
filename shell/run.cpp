/*
 * Derives the shell's configuration and bridge hooks from the application context, runs the window
 * shell on them and ends the process with the loop's code.
 */
#include "shell/run.h"

#include <cstdlib>

#include "shell/bridge/hooks.h"
#include "shell/context_adapter.h"
#include "shell/window_shell.h"

namespace novra::shell {

Error run(std::unique_ptr<platform::Platform> platform, ShellBuilder builder, context::AppContext context,
          std::vector<std::string> arguments) {
  auto config = shell_config_from(context);
  if (!config) return std::move(config.error());
  context.assets.set_up();

  // Reads builder.invoke_key, so it must come before builder is moved into the shell.
  auto hooks = make_bridge_hooks(builder.invoke_key, context);
  int exit_code = 0;
  {
    WindowShell shell(*platform, std::move(builder), std::move(*config), std::move(hooks),
                      std::move(arguments));
    if (auto set_up = shell.set_up(); !set_up) return std::move(set_up.error());
    exit_code = shell.run_event_loop();
  }  // windows and web views go before the process ends
  // std::exit does not destroy this function's locals, which is why the shell lives in the inner
  // block.
  std::exit(exit_code);
}

}  // namespace novra::shell
