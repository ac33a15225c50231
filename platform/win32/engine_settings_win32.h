#pragma once

// The web view's settings, set once in their fixed order; a setting whose interface the
// installed runtime does not offer is skipped.

#include <expected>

#include "platform/platform.h"
#include "platform/win32/webview2/interfaces.h"

namespace novra::platform::win32 {

std::expected<void, Error> apply_engine_settings(webview2::ICoreWebView2& web_view,
                                                 const WebViewSettings& wanted);

}  // namespace novra::platform::win32
