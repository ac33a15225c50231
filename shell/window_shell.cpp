/*
 * Builds the program's windows and web views over the platform interface and decides when the run
 * ends. set_up has to succeed before run_event_loop, whose ready callback claims the profiles and
 * then makes each window with its web view. windows_ and window_open_ grow together and are never
 * shortened, so the index a window gets at creation stays its own; open_windows_ counts those
 * still open, and on_window_closed ends the loop when it reaches 0.
 */
#include "shell/window_shell.h"

#include <algorithm>

#include "context/window_label.h"
#include "process/fatal_stop.h"
#include "shell/browser_arguments.h"
#include "shell/data_folder.h"
#include "shell/missing_runtime_dialog.h"
#include "shell/navigation_policy.h"
#include "shell/web_view_settings.h"

namespace novra::shell {
namespace {

constexpr std::string_view kWindowSetupFailed = "Failed to setup app: ";
constexpr std::string_view kRuntimeErrorPrefix = "runtime error: ";
constexpr std::string_view kOffMainThreadMessage =
    "creating the event loop outside the main thread is a cross-platform compatibility hazard: "
    "some platforms allow their event loop only on the main thread";

}  // namespace

WindowShell::WindowShell(platform::Platform& platform, ShellBuilder builder, ShellConfig config,
                         BridgeHooks bridge, std::vector<std::string> arguments)
    : platform_(platform),
      builder_(std::move(builder)),
      config_(std::move(config)),
      bridge_(std::move(bridge)),
      arguments_(std::move(arguments)) {}

// Does nothing without a configured path, or when the platform cannot tell where the executable
// is. The path is joined to the executable's folder, not to the working directory.
void WindowShell::set_fixed_runtime_folder() {
  if (!config_.fixed_runtime_path) return;
  const auto executable = platform_.executable_path();
  if (!executable) return;
  const auto folder = executable->parent_path() / *config_.fixed_runtime_path;
  if (auto set = platform_.set_environment_variable(kEngineFolderVariable, folder.string()); !set)
    fatal_stop("setting " + std::string(kEngineFolderVariable) + " failed: " + set.error().message);
}

std::expected<void, Error> WindowShell::set_up() {
  // Comes before engine_version() is asked and before any web view is made, so the variable is
  // already in place for both.
  set_fixed_runtime_folder();

  if (!platform_.is_main_thread()) fatal_stop(kOffMainThreadMessage);
  auto event_loop = platform_.create_event_loop();
  if (!event_loop) return std::unexpected(std::move(event_loop.error()));
  event_loop_ = std::move(*event_loop);
  // A missing engine is only noted here; create_web_view reports it, once the window and its data
  // folder exist.
  runtime_installed_ = platform_.engine_version().has_value();

  return bridge_.set_up_groups();
}

int WindowShell::run_event_loop() {
  if (!event_loop_) fatal_stop("the event loop was run before the shell was set up");
  // The ready callback returns nothing to the loop, so an error from create_windows can only end
  // the program here.
  return event_loop_->run([this] {
    if (auto created = create_windows(); !created)
      fatal_stop(std::string(kWindowSetupFailed) + created.error().message);
  });
}

std::expected<void, Error> WindowShell::create_windows() {
  // Every profile is claimed before the first window is made, so a hand-over on a later window's
  // profile leaves no earlier window behind.
  auto claim = claim_profiles();
  if (!claim) return std::unexpected(std::move(claim.error()));
  if (*claim == platform::ProfileClaim::handed_over) {
    // The program already running on the profile shows its window instead: a second start
    // is a way back to it, and never a second program on one profile.
    if (event_loop_) event_loop_->exit(0);
    // Handing over counts as success; an error here would make run_event_loop stop the program
    // fatally instead of letting the loop end with 0.
    return {};
  }
  for (const auto& window : config_.windows) {
    if (!window.create) continue;
    if (auto created = create_window(window); !created) return created;
  }
  return {};
}

std::expected<std::filesystem::path, Error> WindowShell::data_folder_of(const WindowSetup& setup) const {
  const auto own_data_directory =
      setup.data_directory ? std::optional(std::filesystem::path(*setup.data_directory)) : std::nullopt;
  return user_data_folder(platform_, config_.identifier, own_data_directory);
}

// The first error or hand-over ends the walk and goes up unchanged. With no window to create, the
// result is claimed.
std::expected<platform::ProfileClaim, Error> WindowShell::claim_profiles() {
  for (const auto& window : config_.windows) {
    if (!window.create) continue;
    auto data_folder = data_folder_of(window);
    if (!data_folder) return std::unexpected(std::move(data_folder.error()));
    // The callback holds this, so it must not be called once the shell is gone. Its result tells
    // the platform whether a window was there to present.
    auto claim = platform_.claim_profile(*data_folder, [this](const platform::SecondStart& start) {
      return present_first_window(start.activation_token);
    });
    if (!claim || *claim == platform::ProfileClaim::handed_over) return claim;
  }
  return platform::ProfileClaim::claimed;
}

bool WindowShell::present_first_window(std::string_view activation_token) {
  // None while the windows are being made (the first one appears at the front anyway), and
  // none once the last has closed.
  const auto open = std::ranges::find(window_open_, true);
  if (open == window_open_.end()) return false;
  // The offset in window_open_ is the index in windows_: with {false, true} the first window has
  // closed and windows_[1] is presented.
  windows_.at(static_cast<std::size_t>(open - window_open_.begin()))->present(activation_token);
  return true;
}

std::expected<void, Error> WindowShell::create_window(const WindowSetup& setup) {
  std::vector<std::string> labels_in_use;
  labels_in_use.reserve(windows_.size());
  // Closed windows stay in windows_, so their labels still count as in use.
  for (const auto& window : windows_) labels_in_use.push_back(window->label());
  if (auto checked = context::check_new_window_label(setup.label, labels_in_use); !checked) return checked;

  // The whole record goes to the platform, which honours what its system can.
  auto window = platform_.create_window(platform::WindowSpec{
      setup, config_.window_icon, [this, index = windows_.size()] { on_window_closed(index); }});
  if (!window) return std::unexpected(std::move(window.error()));
  // The close callback took windows_.size() before this push, 0 for the first window, which is the
  // slot the window now gets. Both vectors must be extended together to keep that index right.
  windows_.push_back(std::move(*window));
  window_open_.push_back(true);
  ++open_windows_;
  return create_web_view(*windows_.back(), setup);
}

std::expected<void, Error> WindowShell::create_web_view(platform::Window& window, const WindowSetup& setup) {
  // The folder comes first so that it exists after a start even without an engine.
  auto data_folder = data_folder_of(setup);
  if (!data_folder) return std::unexpected(std::move(data_folder.error()));
  if (auto made = ensure_folder(*data_folder); !made) return made;

  if (!runtime_installed_) {
    platform_.show_error_dialog(
        missing_runtime_dialog(platform_.engine_name(), platform_.engine_download_address()));
    // The dialog comes first because this error ends in the fatal stop of run_event_loop, as
    // "Failed to setup app: runtime error: Could not find the webview runtime, make sure it is
    // installed".
    return std::unexpected(Error{std::string(kRuntimeErrorPrefix) + std::string(kRuntimeMissingMessage)});
  }

  WebViewBridge bridge = bridge_.web_view_bridge(setup);
  std::vector<std::string> scripts;
  scripts.reserve(bridge.scripts.size() + 1);
  // Copied, not moved, since each further web view needs it too; it goes ahead of the bridge's own
  // scripts to keep the injection order.
  scripts.push_back(builder_.bridge_script);
  std::ranges::move(bridge.scripts, std::back_inserter(scripts));

  auto web_view = window.create_web_view({
      .label = setup.label,
      .engine =
          {
              .data_folder = std::move(*data_folder),
              .browser_arguments = browser_arguments(setup.additional_browser_args, setup.proxy),
              .proxy_url = setup.proxy ? std::optional(proxy_address(*setup.proxy)) : std::nullopt,
              .target_runtime_version = std::string(kTargetRuntimeVersion),
          },
      .settings = web_view_settings(setup),
      .schemes = std::move(bridge.schemes),
      .startup_scripts = std::move(scripts),
      .on_message = std::move(bridge.on_message),
      .origins = window_origins_of(setup.first_address),
  });
  if (!web_view) return std::unexpected(std::move(web_view.error()));
  // Navigation waits until the web view has its schemes, start-up scripts and message handler, so
  // the first page already finds them.
  web_view->get().navigate(setup.first_address);
  return {};
}

void WindowShell::on_window_closed(std::size_t index) {
  window_open_.at(index) = false;
  // Nothing can hold the exit back: the last window closing ends the run with status 0.
  if (open_windows_ > 0 && --open_windows_ == 0) {
    // The time limit is set before the loop is told to exit, so it also covers the tear-down of
    // windows and web views that follows.
    platform_.end_process_within(kEndOfRunBound, 0);
    event_loop_->exit(0);
  }
}

}  // namespace novra::shell
