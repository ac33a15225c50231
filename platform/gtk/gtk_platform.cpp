#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gtk/error_dialog.h"
#include "platform/gtk/gtk_event_loop.h"
#include "platform/gtk/toplevel_window.h"
#include "platform/gtk/xdg_folders.h"
#include "process/end_deadline.h"

namespace novra::platform {
namespace {

std::optional<std::string_view> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return value;
}

std::expected<std::filesystem::path, Error> user_folder(const char* variable_name, std::string_view fallback,
                                                        const char* what) {
  const char* home = g_get_home_dir();
  auto folder =
      xdg_base_folder(variable(variable_name),
                      home != nullptr ? std::optional<std::string_view>(home) : std::nullopt, fallback);
  if (!folder) return std::unexpected(Error{std::string("no ") + what + " folder (no absolute home folder)"});
  return std::move(*folder);
}

// The desktop's permission for this start to bring a window to the front, which a start that
// hands over passes on to the running program.
std::string activation_token() {
#ifdef GDK_WINDOWING_X11
  // GTK takes the X11 start-up id out of the environment when it opens the display.
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    const char* id = gdk_x11_display_get_startup_notification_id(display);
    if (id != nullptr) return id;
  }
#endif
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* token = std::getenv(name);
    if (token != nullptr && *token != '\0') return token;
  }
  return {};
}

const char* application_name(AtkObject*) {
  return g_get_application_name();
}

// GTK names the accessible application after the program name, which is the identifier (the
// window's class is made from it), whatever name the accessible is given: a screen reader
// should say the application's name.
void name_accessible_application() {
  if (AtkObject* root = atk_get_root(); root != nullptr)
    ATK_OBJECT_GET_CLASS(root)->get_name = application_name;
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
  return user_folder("XDG_DATA_HOME", ".local/share", "user data");
}

std::expected<std::filesystem::path, Error> GtkPlatform::roaming_config_folder() const {
  return user_folder("XDG_CONFIG_HOME", ".config", "user configuration");
}

std::optional<std::string> GtkPlatform::engine_version() const {
  // The engine is linked into the program, so it is always there.
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

std::expected<ProfileClaim, Error> GtkPlatform::claim_profile(const std::filesystem::path& data_folder,
                                                              const SecondStartHandler& on_second_start) {
  const std::filesystem::path key = data_folder.lexically_normal();
  // Two windows on one profile: the program holds it already.
  if (profile_owners_.contains(key)) return ProfileClaim::claimed;
  std::unique_ptr<ProfileOwner> owner;
  auto claim = ProfileOwner::claim(key, activation_token(), on_second_start, owner);
  if (owner) profile_owners_.emplace(key, std::move(owner));
  return claim;
}

std::expected<void, Error> GtkPlatform::initialise_toolkit() {
  if (toolkit_ready_) return {};
  g_set_prgname(kDesktopApplicationId);
  g_set_application_name(kDesktopApplicationName);
  // No argument vector: the program's command line changes nothing, not even GTK's options.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(Error{"cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)"});
  }
  // After initialisation: GTK derives a capitalised class from the program name while it starts.
  gdk_set_program_class(kDesktopApplicationId);
  name_accessible_application();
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

void GtkPlatform::end_process_within(std::chrono::milliseconds within, int status) {
  process::end_process_within(within, status);
}

std::string_view GtkPlatform::message_post_expression() const {
  return kGtkMessagePostFunction;
}

std::unique_ptr<Platform> make_platform() {
  return std::make_unique<GtkPlatform>();
}

}  // namespace novra::platform
