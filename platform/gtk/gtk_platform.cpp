#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gtk/error_dialog.h"
#include "platform/gtk/gtk_event_loop.h"
#include "platform/gtk/toplevel_window.h"

namespace novra::platform {
namespace {

std::expected<std::filesystem::path, Error> absolute_folder(const char* folder, const char* what) {
  if (folder == nullptr || *folder == '\0')
    return std::unexpected(Error{std::string("no ") + what + " folder"});
  return std::filesystem::path(folder);
}

}  // namespace

bool GtkPlatform::is_main_thread() const {
  return gettid() == getpid();
}

std::optional<std::string> GtkPlatform::environment_variable(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::expected<void, Error> GtkPlatform::set_environment_variable(std::string_view name,
                                                                 std::string_view value) {
  const std::string name_text(name);
  if (name_text.empty() || name_text.find('=') != std::string::npos) {
    return std::unexpected(Error{"invalid environment variable name: " + name_text});
  }
  if (setenv(name_text.c_str(), std::string(value).c_str(), 1) != 0) {
    return std::unexpected(Error{"cannot set " + name_text + ": " + std::strerror(errno)});
  }
  return {};
}

std::optional<std::filesystem::path> GtkPlatform::executable_path() const {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

std::expected<std::filesystem::path, Error> GtkPlatform::local_data_folder() const {
  // GLib applies the XDG rules: $XDG_DATA_HOME when set and absolute, else ~/.local/share.
  return absolute_folder(g_get_user_data_dir(), "user data");
}

std::expected<std::filesystem::path, Error> GtkPlatform::roaming_config_folder() const {
  return absolute_folder(g_get_user_config_dir(), "user configuration");
}

std::optional<std::string> GtkPlatform::engine_version() const {
  // The engine is linked into the program, so it is always there.
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

std::expected<void, Error> GtkPlatform::initialise_toolkit() {
  if (toolkit_ready_) return {};
  g_set_prgname(kDesktopApplicationId);
  // No argument vector: the program's command line changes nothing, not even GTK's options.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(Error{"cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)"});
  }
  // After initialisation: GTK derives a capitalised class from the program name while it starts.
  gdk_set_program_class(kDesktopApplicationId);
  toolkit_ready_ = true;
  return {};
}

std::expected<std::unique_ptr<EventLoop>, Error> GtkPlatform::create_event_loop() {
  if (auto ready = initialise_toolkit(); !ready) return std::unexpected(ready.error());
  return std::make_unique<GtkEventLoop>();
}

std::expected<std::unique_ptr<Window>, Error> GtkPlatform::create_window(WindowSpec params) {
  if (!toolkit_ready_) return std::unexpected(Error{"windows need the event loop to exist first"});
  auto window = ToplevelWindow::create(environments_, std::move(params));
  if (!window) return std::unexpected(window.error());
  return std::unique_ptr<Window>(std::move(*window));
}

void GtkPlatform::show_error_dialog(const ErrorDialog& dialog) {
  // Shown before any window may exist; without a display there is nobody to show it to.
  if (!initialise_toolkit()) return;
  run_error_dialog(dialog, [this](std::string_view address) { open_with_default_browser(address); });
}

void GtkPlatform::open_with_default_browser(std::string_view address) {
  GError* error = nullptr;
  // Failure leaves nothing to do: the program keeps no log and has no window to report in.
  if (!g_app_info_launch_default_for_uri(std::string(address).c_str(), nullptr, &error)) g_error_free(error);
}

std::string_view GtkPlatform::message_post_expression() const {
  return kGtkMessagePostFunction;
}

std::unique_ptr<Platform> make_platform() {
  return std::make_unique<GtkPlatform>();
}

}  // namespace novra::platform
