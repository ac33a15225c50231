#pragma once

// What the bridge script is told on this layer: the operating system's name it reports, and how
// a page posts a bridge message (the engine's own channel, called with the message as JSON text).

#include <string_view>

namespace novra::platform {

inline constexpr std::string_view kWin32OsName = "windows";
inline constexpr std::string_view kWin32MessagePostFunction = "window.chrome.webview.postMessage";

}  // namespace novra::platform
