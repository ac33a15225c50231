#pragma once

// Where the web engine is bound: its environment is created for a user-data folder with the
// options below through the program's own loader, then the web view inside a window, with its
// settings, intercepted schemes, page scripts and message channel.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

struct EngineEnvironmentOptions {
  std::filesystem::path user_data_folder;
  std::string browser_arguments;  // exactly as given, one blank between switches
  std::string language;           // the user's default user-interface language ("en-US")
  std::string target_compatible_browser_version;
};

// A web view that fills its host window's inner area.
class EngineWebView : public WebView {
 public:
  // Follows the host window's inner area (after a resize or a change of scale).
  virtual void fit_to_host() = 0;
  // Takes the keyboard focus (the host window was shown or activated).
  virtual void take_focus() = 0;
  // The host window moved: the engine places its pop-ups (lists, autofill, IME) anew.
  virtual void host_moved() = 0;
};

// A web view whose window was closed while its engine was starting: it shows nothing and
// does nothing.
std::unique_ptr<EngineWebView> closed_engine_web_view();

// The language of the options: the user's default user-interface language as a locale name.
std::string user_interface_language();

// Creates the environment and the web view, waiting (with the message loop running) until the
// engine has finished each step.
// decline_file_drops: files and links dragged in from outside are the shell's, which takes
// none, so the engine must not open them.
std::expected<std::unique_ptr<EngineWebView>, Error> create_engine_web_view(
    HWND host_window, const EngineEnvironmentOptions& options, WebViewSpec params, bool decline_file_drops);

}  // namespace novra::platform::win32
