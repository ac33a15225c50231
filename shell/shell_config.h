#pragma once

// The part of the configuration that the shell's set-up reads, as plain values. Made from the
// application context by shell_config_from() (shell/context_adapter.h).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/browser_arguments.h"

namespace novra::shell {

struct WindowSetup {
  std::string label = "main";
  bool create = true;
  std::string first_address;  // the resolved address the web view navigates to
  std::string title;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool center = false;
  bool resizable = true;
  std::optional<std::filesystem::path> data_directory;  // absent: the per-user default
  std::optional<std::string> additional_browser_args;
  std::optional<ProxyServer> proxy;
  std::optional<std::string> user_agent;
  std::optional<bool> devtools;
  bool zoom_hotkeys_enabled = false;
  bool javascript_disabled = false;
  bool general_autofill_enabled = true;
};

struct ShellConfig {
  std::string identifier;  // names the per-user data folder
  std::vector<WindowSetup> windows;
  // Set only for a fixed-runtime install: the engine's folder relative to the executable's.
  std::optional<std::filesystem::path> fixed_runtime_path;
  std::optional<platform::IconPixels> window_icon;
};

}  // namespace novra::shell
