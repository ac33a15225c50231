#pragma once

// The window shell's set-up and event loop over the platform interface: the order of set-up,
// the windows created when the loop is ready, their web views, and the end of the run.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/builder.h"
#include "shell/shell_config.h"
#include "web/error.h"

namespace novra::shell {

// Set only for a fixed-runtime install, so that the engine loader uses that copy.
inline constexpr std::string_view kEngineFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The engine's compatibility hint (engines that take one).
inline constexpr std::string_view kTargetRuntimeVersion = "143.0.3650.58";

// Once the last window has closed, the process is gone within this time whatever the engine
// does: a program that lingered would keep its profile, and later starts would wait for it. A
// second short of the 5 s the user is promised, for the close to reach the program.
inline constexpr std::chrono::milliseconds kEndOfRunBound{4000};

inline constexpr std::string_view kRuntimeMissingMessage =
    "Could not find the webview runtime, make sure it is installed";

// What a web view gets from the content bridge: its schemes (own origin and bridge), the
// page scripts after the bridge start-up script, and the message channel.
struct WebViewBridge {
  std::vector<platform::SchemeRegistration> schemes;
  std::vector<std::string> scripts;
  platform::MessageHandler on_message;
};

// The shell's hooks into the content bridge: its command groups and per-window wiring.
struct BridgeHooks {
  // Registers the program's command groups in their order and initialises them; the first
  // failure is the error.
  std::function<std::expected<void, Error>()> set_up_groups;
  std::function<WebViewBridge(const WindowSetup& window)> web_view_bridge;
};

class WindowShell {
 public:
  WindowShell(platform::Platform& platform, ShellBuilder builder, ShellConfig config, BridgeHooks bridge,
              std::vector<std::string> arguments);

  // Fixed runtime, event loop (main thread only), command groups, arguments, group
  // initialisation. An error here is the run operation's error; a broken environment or a
  // call off the main thread is a fatal stop.
  std::expected<void, Error> set_up();

  // Runs the event loop (after set_up) and returns its exit code: 0 once the last window
  // has closed. A window that cannot be created when the loop is ready is a fatal stop.
  int run_event_loop();

  // The ready handling without the fatal stop: the profiles of the windows to create are
  // claimed, then every window whose create flag is set is made, in order. When a program
  // already runs on a profile, this start hands over to it (it presents its first window) and
  // the loop ends with 0, no window made.
  std::expected<void, Error> create_windows();
  std::expected<void, Error> create_window(const WindowSetup& window);

  bool runtime_installed() const { return runtime_installed_; }
  const std::vector<std::string>& arguments() const { return arguments_; }

 private:
  void set_fixed_runtime_folder();
  std::expected<std::filesystem::path, Error> data_folder_of(const WindowSetup& setup) const;
  std::expected<platform::ProfileClaim, Error> claim_profiles();
  bool present_first_window(std::string_view activation_token);
  std::expected<void, Error> create_web_view(platform::Window& window, const WindowSetup& setup);
  void on_window_closed(std::size_t index);

  platform::Platform& platform_;
  ShellBuilder builder_;
  ShellConfig config_;
  BridgeHooks bridge_;
  std::vector<std::string> arguments_;
  std::unique_ptr<platform::EventLoop> event_loop_;
  bool runtime_installed_ = false;
  std::vector<std::unique_ptr<platform::Window>> windows_;
  std::vector<bool> window_open_;  // by the index in windows_
  std::size_t open_windows_ = 0;
};

}  // namespace novra::shell
