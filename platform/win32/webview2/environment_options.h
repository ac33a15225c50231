#pragma once

// The options object handed to the loader when the engine's environment is created: the
// program implements it, the loader reads it.

#include <string>

#include "platform/win32/webview2/com_ref.h"

namespace novra::webview2 {

struct EnvironmentOptionTexts {
  std::wstring browser_arguments;
  std::wstring language;
  std::wstring target_compatible_browser_version;
};

ComRef<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentOptionTexts texts);

}  // namespace novra::webview2
