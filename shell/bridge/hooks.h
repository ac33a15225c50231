#pragma once

// Wires the content bridge into the window shell: the command groups the shell registers by
// name, and for each web view the own-origin and bridge schemes, the page scripts that follow
// the bridge start-up script, and the message channel.

#include <string>

#include "context/asset_table.h"
#include "context/config.h"
#include "context/permission_table.h"
#include "shell/window_shell.h"

namespace novra::shell {

// The table and the assets must outlive the hooks and every web view made with them (the
// shell owns the application context for the whole run).
// pattern is the security pattern in force, written into every page's scripts.
BridgeHooks make_bridge_hooks(std::string invoke_key, const context::PermissionTable& table,
                              const context::AssetProvider& assets,
                              const context::SecurityPattern& pattern = context::BrownfieldPattern{});

}  // namespace novra::shell
