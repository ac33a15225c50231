// A platform layer that builds with the C++ library alone and has no window system: every
// operation that needs one reports that it is not available. It shows what a new platform
// folder must define, and keeps the portable code honest about its seams.
#include <cstdlib>

#include "platform/platform.h"

namespace novra::platform {
namespace {

constexpr std::string_view kNotAvailable = "not available on this platform";

Error not_available(std::string_view what) {
  return Error{std::string(what) + " is " + std::string(kNotAvailable)};
}

class UnsupportedPlatform final : public Platform {
 public:
  bool is_main_thread() const override { return true; }
  std::optional<std::string> environment_variable(std::string_view name) const override {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }
  std::expected<void, Error> set_environment_variable(std::string_view, std::string_view) override {
    return std::unexpected(not_available("setting an environment variable"));
  }
  std::optional<std::filesystem::path> executable_path() const override { return std::nullopt; }
  std::expected<std::filesystem::path, Error> local_data_folder() const override {
    return std::unexpected(not_available("the local data folder"));
  }
  std::expected<std::filesystem::path, Error> roaming_config_folder() const override {
    return std::unexpected(not_available("the roaming configuration folder"));
  }
  std::optional<std::string> engine_version() const override { return std::nullopt; }
  std::string_view engine_name() const override { return "web engine"; }
  std::string_view engine_download_address() const override { return {}; }
  std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() override {
    return std::unexpected(not_available("an event loop"));
  }
  std::expected<std::unique_ptr<Window>, Error> create_window(WindowSpec) override {
    return std::unexpected(not_available("a window"));
  }
  void show_error_dialog(const ErrorDialog&) override {}
  void open_with_default_browser(std::string_view) override {}
  std::string_view os_name() const override { return "unsupported"; }
  std::string_view message_post_expression() const override { return {}; }
};

}  // namespace

std::unique_ptr<Platform> make_platform() {
  return std::make_unique<UnsupportedPlatform>();
}

}  // namespace novra::platform
