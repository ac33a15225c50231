#pragma once

// The part of the configuration that the shell's set-up reads, as plain values. Made from the
// application context by shell_config_from() (shell/context_adapter.h).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "context/window_config.h"
#include "platform/platform.h"
#include "shell/browser_arguments.h"

namespace novra::shell {

// A window's record as configured, with what set-up derives from it once.
struct WindowSetup : context::WindowConfig {
  std::string first_address;  // the resolved address the web view navigates to
  std::optional<ProxyServer> proxy;
};

struct ShellConfig {
  std::string identifier;  // names the per-user data folder
  std::vector<WindowSetup> windows;
  // Set only for a fixed-runtime install: the engine's folder relative to the executable's.
  std::optional<std::filesystem::path> fixed_runtime_path;
  std::optional<platform::IconPixels> window_icon;
};

}  // namespace novra::shell
