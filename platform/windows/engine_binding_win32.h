#pragma once

// Where the web engine is bound: creating its environment for a user-data folder with the
// options below, then the web view inside a window. The engine's loader library is not part
// of this build, so this reports that the binding is unavailable; everything before it
// (window, data folder, runtime check, dialog) runs for real.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/windows/win32.h"

namespace novra::platform::win32 {

struct EngineEnvironmentOptions {
  std::filesystem::path user_data_folder;
  std::string browser_arguments;  // exactly as given, one blank between switches
  std::string language;           // the user's default user-interface language ("en-US")
  std::string target_compatible_browser_version;
};

// The language of the options: the user's default user-interface language as a locale name.
std::string user_interface_language();

std::expected<std::unique_ptr<WebView>, Error> create_engine_web_view(HWND host_window,
                                                                      const EngineEnvironmentOptions& options,
                                                                      WebViewSpec params);

}  // namespace novra::platform::win32
