#pragma once

// The bridge start-up script, rendered once per run when the shell builder is made.

#include <string>
#include <string_view>

namespace novra::shell {

struct BridgeScriptValues {
  std::string_view os_name;                // "linux" or "windows"
  std::string_view channel_fetch_command;  // "plugin:channel|fetch"
  std::string_view invoke_key;             // the run's 20-character key
  // Expression called with the message text as its one argument; inserted as written.
  std::string_view process_message_function;
};

// Fills the template's placeholders (the four values, and the bridge scheme and header names
// from names.h); the texts become JSON string literals.
std::string render_bridge_script(const BridgeScriptValues& values);

}  // namespace novra::shell
