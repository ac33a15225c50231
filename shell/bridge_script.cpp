#include "shell/bridge_script.h"

namespace novra::shell {

// Placeholder until the page scripts land.
std::string render_bridge_script(const BridgeScriptValues&) {
  return {};
}

}  // namespace novra::shell
