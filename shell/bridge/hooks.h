#pragma once

// Wires the content bridge into the window shell: the registry of the program's command groups,
// and for each web view the own-origin and bridge schemes, the page scripts that follow
// the bridge start-up script, and the message channel.

#include <string>

#include "context/app_context.h"
#include "shell/window_shell.h"

namespace novra::shell {

// The context (its permission table, assets, security pattern and whatever a group answers
// with) must outlive the hooks and every web view made with them: the run operation keeps it
// for the whole run.
BridgeHooks make_bridge_hooks(std::string invoke_key, const context::AppContext& context);

}  // namespace novra::shell
