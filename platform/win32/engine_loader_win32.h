#pragma once

// The program's own loader of the web engine: it finds the installed runtime as Microsoft's
// loader does (webview2/runtime_search.h), loads the runtime's client library by its full path
// and calls the library's environment-creation export. No loader library is needed beside the
// program.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/win32/webview2/environment_options.h"
#include "platform/win32/webview2/interfaces.h"
#include "web/error.h"

namespace novra::platform::win32 {

// The version text of the runtime that environment creation would use, or nothing when no
// usable runtime is found.
std::optional<std::string> available_runtime_version();

// Creates the engine's environment for the user-data folder with the options (after the
// variables and policies that Microsoft documents), reporting it to the handler.
std::expected<void, Error> create_engine_environment(
    const std::filesystem::path& user_data_folder, webview2::EnvironmentOptionTexts options,
    webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace novra::platform::win32
