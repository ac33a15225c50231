#pragma once

// The shell builder: what the shell holds before it is run. Creating it draws the run's
// invoke key and renders the bridge start-up script once.

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace novra::shell {

struct ShellBuilder {
  std::string invoke_key;
  std::string bridge_script;
};

// Cannot fail in a sound system: a random source that fails is a fatal stop.
ShellBuilder make_shell_builder(const platform::Platform& platform);

}  // namespace novra::shell
