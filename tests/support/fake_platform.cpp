/*
 * Answers the shell's calls from values the test sets beforehand and writes most of them to one
 * log shared by the platform, its event loop, windows and web views. Creation calls log first and
 * check their failure value second, so a refused attempt still shows in the log. The loop, windows
 * and views keep a reference to the platform, which must outlive them.
 */
#include "tests/support/fake_platform.h"

namespace novra::platform {
namespace {

class FakeEventLoop : public EventLoop {
 public:
  explicit FakeEventLoop(FakePlatform& platform) : platform_(platform) {}

  // Runs everything synchronously and never waits for events. Actions must not add to after_ready,
  // because growing the vector would invalidate this loop's iterators.
  int run(std::function<void()> on_ready) override {
    platform_.log.emplace_back("run");
    on_ready();
    for (auto& action : platform_.after_ready) {
      // Checked before each action, so an exit during on_ready skips them all and one during an
      // action skips the rest.
      if (platform_.exit_code) break;
      action();
    }
    return platform_.exit_code.value_or(FakePlatform::kLoopStillRunning);
  }

  void exit(int code) override {
    platform_.log.emplace_back("exit " + std::to_string(code));
    // The first code wins: exit(0) followed by exit(3) logs both but leaves 0 as the result.
    if (!platform_.exit_code) platform_.exit_code = code;
  }

 private:
  FakePlatform& platform_;
};

}  // namespace

void FakeWebView::run_script(std::string_view script) {
  // Scripts are kept per view and do not appear in the shared log.
  scripts_run.emplace_back(script);
}

void FakeWebView::navigate(std::string_view address) {
  platform_.log.emplace_back("navigate " + label_ + " " + std::string(address));
  url_ = address;
}

std::expected<std::reference_wrapper<WebView>, Error> FakeWindow::create_web_view(WebViewSpec params) {
  platform_.log.emplace_back("create_web_view " + params.label);
  if (platform_.web_view_failure) return std::unexpected(*platform_.web_view_failure);
  // The label is copied here because params is moved from on the next line. A second call replaces
  // the view, ending references to the earlier one.
  web_view_ = std::make_unique<FakeWebView>(platform_, params.label);
  platform_.web_views.push_back(std::move(params));
  return std::ref(static_cast<WebView&>(*web_view_));
}

void FakeWindow::close() {
  if (closed_) return;
  // Set before the handler runs, so a close() from inside on_closed returns at once instead of
  // recursing.
  closed_ = true;
  platform_.log.emplace_back("closed " + spec_.label);
  if (spec_.on_closed) spec_.on_closed();
}

std::optional<std::string> FakePlatform::environment_variable(std::string_view name) const {
  const auto found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

std::expected<void, Error> FakePlatform::set_environment_variable(std::string_view name,
                                                                  std::string_view value) {
  log.emplace_back("set_environment_variable " + std::string(name));
  // A refusal leaves the environment as it was; the log holds the name but not the value.
  if (environment_failure) return std::unexpected(*environment_failure);
  environment.insert_or_assign(std::string(name), std::string(value));
  return {};
}

std::optional<std::string> FakePlatform::engine_version() const {
  log.emplace_back("engine_version");
  return installed_engine;
}

std::expected<std::unique_ptr<EventLoop>, Error> FakePlatform::create_event_loop() {
  log.emplace_back("create_event_loop");
  if (event_loop_failure) return std::unexpected(*event_loop_failure);
  return std::make_unique<FakeEventLoop>(*this);
}

std::expected<std::unique_ptr<Window>, Error> FakePlatform::create_window(WindowSpec params) {
  log.emplace_back("create_window " + params.label);
  if (window_failure) return std::unexpected(*window_failure);
  auto window = std::make_unique<FakeWindow>(*this, std::move(params));
  // Only a plain pointer is kept, since ownership goes to the caller.
  windows.push_back(window.get());
  return window;
}

void FakePlatform::show_error_dialog(const ErrorDialog& dialog) {
  log.emplace_back("show_error_dialog");
  dialogs.push_back(dialog);
  if (on_dialog) on_dialog(dialog);
}

void FakePlatform::open_with_default_browser(std::string_view address) {
  opened_in_browser.emplace_back(address);
}

FakeWindow* FakePlatform::window(std::string_view label) {
  // Each pointer is dereferenced up to the first match, so the windows created earlier must still
  // be alive.
  for (auto* window : windows)
    if (window->label() == label) return window;
  return nullptr;
}

}  // namespace novra::platform
