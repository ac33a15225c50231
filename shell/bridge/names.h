#pragma once

// Names of the shell's own that the page scripts, the platform layer and the bridge share.

#include <string_view>

namespace novra::shell {

// Own origin: the reserved host word, its internal prefix and the two outside forms.
inline constexpr std::string_view kOwnSchemeWord = "novra";
inline constexpr std::string_view kOwnOriginInternalPrefix = "novra://localhost";
inline constexpr std::string_view kOwnOriginWindows = "http://novra.localhost";
inline constexpr std::string_view kOwnOriginLinux = "novra://localhost";

// Bridge requests travel under this scheme; bridge messages under the handler of the same name.
inline constexpr std::string_view kBridgeScheme = "ipc";
inline constexpr std::string_view kBridgeMessageHandler = "ipc";

// Request headers of a bridge call and the response-status header.
inline constexpr std::string_view kCallbackHeader = "Novra-Callback";
inline constexpr std::string_view kErrorCallbackHeader = "Novra-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Novra-Invoke-Key";
inline constexpr std::string_view kChannelIdHeader = "Novra-Channel-Id";
inline constexpr std::string_view kResponseStatusHeader = "Novra-Response";

// Bridge-message member that carries the invoke key.
inline constexpr std::string_view kInvokeKeyMember = "invokeKey";

// The data-channel group and its one command.
inline constexpr std::string_view kChannelGroup = "channel";
inline constexpr std::string_view kChannelFetchCommand = "plugin:channel|fetch";

// Operating-system name the bridge script reports.
inline constexpr std::string_view kOsNameLinux = "linux";
inline constexpr std::string_view kOsNameWindows = "windows";

// How the Linux bridge script posts a bridge message: called with the message as JSON text.
inline constexpr std::string_view kLinuxProcessMessageFunction =
    "window.webkit.messageHandlers.ipc.postMessage";

}  // namespace novra::shell
