#pragma once

// What the bridge script is told on this layer: the operating system's name it reports, and how
// a page posts a bridge message (called with the message as JSON text; a function, so the caller
// need not keep postMessage bound to its handler object).

#include <string_view>

namespace novra::platform {

inline constexpr std::string_view kGtkOsName = "linux";
inline constexpr std::string_view kGtkMessagePostFunction =
    "(message) => window.webkit.messageHandlers.ipc.postMessage(message)";

}  // namespace novra::platform
