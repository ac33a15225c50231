#pragma once

// Where the web engine is bound: its environment is created for a user-data folder with the
// options below through the loader beside the executable, then the web view inside a window,
// with its settings, intercepted schemes, page scripts and message channel.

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
};

// The language of the options: the user's default user-interface language as a locale name.
std::string user_interface_language();

// Creates the environment and the web view, waiting (with the message loop running) until the
// engine has finished each step.
std::expected<std::unique_ptr<EngineWebView>, Error> create_engine_web_view(
    HWND host_window, const EngineEnvironmentOptions& options, WebViewSpec params);

}  // namespace novra::platform::win32
