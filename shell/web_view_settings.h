#pragma once

#include "platform/platform.h"
#include "shell/shell_config.h"

namespace novra::shell {

// The web view's settings as the window asks for them; developer tools stay off unless the
// window turns them on, and page zoom by keys and by pinching follow the same switch.
platform::WebViewSettings web_view_settings(const WindowSetup& window);

}  // namespace novra::shell
