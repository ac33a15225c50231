/*
 * Implements the platform interface for a GTK desktop, from environment variables and user folders
 * to windows and profile claims. Creating the event loop or showing an error dialog starts GTK on
 * first need; creating a window only checks that this has happened and returns an error otherwise.
 * Claimed profiles stay held in the object until it is destroyed.
 */
#pragma once

#include <map>
#include <memory>

#include "context/program_identity.h"
#include "platform/gtk/engine_environment.h"
#include "platform/gtk/page_bridge_names.h"
#include "platform/gtk/profile_owner.h"
#include "platform/platform.h"

namespace novra::platform {

// The name under which the desktop knows the program: the window's class, the desktop
// entry's file name and StartupWMClass, the AppStream id.
inline constexpr const char* kDesktopApplicationId = context::kApplicationIdentifier.data();
// The name people know it by, which assistive technologies read as the application's.
inline constexpr const char* kDesktopApplicationName = context::kProductName.data();

class GtkPlatform final : public Platform {
 public:
  // Compares the thread id with the process id, which on Linux are equal only in the main thread.
  bool is_main_thread() const override;
  // A variable set to nothing gives an empty string; only an unset one gives nullopt.
  std::optional<std::string> environment_variable(std::string_view name) const override;
  std::expected<void, Error> set_environment_variable(std::string_view name, std::string_view value) override;
  std::optional<std::filesystem::path> executable_path() const override;

  std::expected<std::filesystem::path, Error> local_data_folder() const override;
  std::expected<std::filesystem::path, Error> roaming_config_folder() const override;

  std::optional<std::string> engine_version() const override;
  std::string_view engine_name() const override { return "WebKitGTK runtime"; }
  std::string_view engine_download_address() const override { return "https://webkitgtk.org/"; }

  // The folder is normalised by its text alone, so /a/./b and /a/b share one claim. Asking again
  // for a held folder returns claimed without using the new handler.
  std::expected<ProfileClaim, Error> claim_profile(const std::filesystem::path& data_folder,
                                                   const SecondStartHandler& on_second_start) override;

  std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() override;
  std::expected<std::unique_ptr<Window>, Error> create_window(WindowSpec params) override;

  void show_error_dialog(const ErrorDialog& dialog) override;
  void open_with_default_browser(std::string_view address) override;
  void end_process_within(std::chrono::milliseconds within, int status) override;

  std::string_view os_name() const override { return kGtkOsName; }
  std::string_view message_post_expression() const override;

 private:
  // Does nothing after a success; a failure leaves toolkit_ready_ false, so the next call tries
  // again.
  std::expected<void, Error> initialise_toolkit();

  bool toolkit_ready_ = false;
  EngineEnvironments environments_;
  std::map<std::filesystem::path, std::unique_ptr<ProfileOwner>> profile_owners_;
};

}  // namespace novra::platform
