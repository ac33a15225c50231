/*
 * Draws the invoke key and renders the bridge script around it, so the key and the script in one
 * builder belong together.
 */
#include "shell/builder.h"

#include "context/command_groups.h"
#include "process/fatal_stop.h"
#include "shell/bridge/invoke_key.h"
#include "shell/bridge/names.h"
#include "shell/bridge/script.h"

namespace novra::shell {

ShellBuilder make_shell_builder(const platform::Platform& platform) {
  auto invoke_key = draw_invoke_key();
  if (!invoke_key) fatal_stop("drawing the invoke key failed: " + invoke_key.error().message);
  ShellBuilder builder{.invoke_key = std::move(*invoke_key), .bridge_script = {}};
  // Runs after the key has been moved into the builder: the script takes it from there, the local
  // being moved-from.
  builder.bridge_script = render_bridge_script({
      .os_name = platform.os_name(),
      .channel_fetch_command = context::kChannelFetchCommand,
      .invoke_key = builder.invoke_key,
      .process_message_function = platform.message_post_expression(),
  });
  return builder;
}

}  // namespace novra::shell
