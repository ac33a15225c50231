#pragma once

// A platform that records what the shell asks of it, for tests without a display. Its event
// loop runs the ready handler, then the test's scripted actions, and returns the exit code
// (or kLoopStillRunning when nothing asked it to stop).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace novra::platform {

class FakePlatform;

class FakeWebView : public WebView {
 public:
  FakeWebView(FakePlatform& platform, std::string label) : platform_(platform), label_(std::move(label)) {}
  void run_script(std::string_view script) override;
  std::string current_url() const override { return url_; }
  void navigate(std::string_view address) override;

  std::vector<std::string> scripts_run;

 private:
  FakePlatform& platform_;
  std::string label_;
  std::string url_ = "about:blank";
};

class FakeWindow : public Window {
 public:
  FakeWindow(FakePlatform& platform, WindowSpec params) : platform_(platform), spec_(std::move(params)) {}
  const std::string& label() const override { return spec_.label; }
  std::expected<std::reference_wrapper<WebView>, Error> create_web_view(WebViewSpec params) override;

  // What the user does: closes the window (once).
  void close();
  void present(std::string_view activation_token) override { presented.emplace_back(activation_token); }

  std::vector<std::string> presented;  // the activation token of each present()

  const WindowSpec& params() const { return spec_; }
  FakeWebView* web_view() { return web_view_.get(); }

 private:
  FakePlatform& platform_;
  WindowSpec spec_;
  std::unique_ptr<FakeWebView> web_view_;
  bool closed_ = false;
};

class FakePlatform : public Platform {
 public:
  static constexpr int kLoopStillRunning = -1;

  // ---- what the platform reports (set by the test) ----
  bool main_thread = true;
  std::optional<std::string> installed_engine = "2.50.0";
  std::filesystem::path local_data;
  std::filesystem::path roaming_config;
  std::optional<std::filesystem::path> executable = std::filesystem::path("/opt/novra/bin/novra-wallet");
  std::map<std::string, std::string, std::less<>> environment;
  std::optional<Error> event_loop_failure;
  std::optional<Error> window_failure;
  std::optional<Error> web_view_failure;
  std::optional<Error> environment_failure;
  // Run by the fake loop after the ready handler, in order.
  std::vector<std::function<void()>> after_ready;
  // The answer to each profile claim.
  ProfileClaim profile_claim = ProfileClaim::claimed;
  // Called while the dialog is "shown".
  std::function<void(const ErrorDialog&)> on_dialog;

  // ---- what the shell did (read by the test) ----
  // One line per call, in order: "create_event_loop", "engine_version", "create_window main",
  // "show_error_dialog", "create_web_view main", "navigate main <address>", "exit 0", ...
  mutable std::vector<std::string> log;  // const queries log too
  std::vector<ErrorDialog> dialogs;
  std::vector<WebViewSpec> web_views;
  std::vector<FakeWindow*> windows;  // owned by the shell
  std::vector<std::string> opened_in_browser;
  std::optional<int> exit_code;
  std::vector<std::filesystem::path> claimed_profiles;
  SecondStartHandler second_start;  // the shell's handler from the last claim

  bool is_main_thread() const override { return main_thread; }
  std::optional<std::string> environment_variable(std::string_view name) const override;
  std::expected<void, Error> set_environment_variable(std::string_view name, std::string_view value) override;
  std::optional<std::filesystem::path> executable_path() const override { return executable; }
  std::expected<std::filesystem::path, Error> local_data_folder() const override { return local_data; }
  std::expected<std::filesystem::path, Error> roaming_config_folder() const override {
    return roaming_config;
  }
  std::optional<std::string> engine_version() const override;
  std::string_view engine_name() const override { return "Fake Engine"; }
  std::string_view engine_download_address() const override { return "https://engine.example/download"; }
  std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() override;
  std::expected<std::unique_ptr<Window>, Error> create_window(WindowSpec params) override;
  std::expected<ProfileClaim, Error> claim_profile(const std::filesystem::path& data_folder,
                                                   const SecondStartHandler& on_second_start) override {
    claimed_profiles.push_back(data_folder);
    second_start = on_second_start;
    return profile_claim;
  }
  void show_error_dialog(const ErrorDialog& dialog) override;
  void open_with_default_browser(std::string_view address) override;
  void end_process_within(std::chrono::milliseconds within, int status) override {
    log.push_back("end within " + std::to_string(within.count()) + " ms with " + std::to_string(status));
  }
  std::string_view os_name() const override { return "linux"; }
  std::string_view message_post_expression() const override { return "window.fake.post"; }

  FakeWindow* window(std::string_view label);
};

}  // namespace novra::platform
