#pragma once

// Names of the shell's own that the page scripts, the platform layers and the bridge share.
// Every such name is written here once and read from here.

#include <string_view>

#include "shell/joined_text.h"

namespace novra::shell {

// Own origin: the reserved host word and the internal address prefix every request is rewritten
// to. The form pages see is each system's (shell/own_origin_base.h).
inline constexpr std::string_view kOwnSchemeWord = "novra";
inline constexpr std::string_view kSchemeSeparator = "://";
inline constexpr std::string_view kLocalHost = "localhost";
inline constexpr std::string_view kOwnOriginInternalPrefix =
    JoinedText<kOwnSchemeWord, kSchemeSeparator, kLocalHost>::value;

// Bridge requests travel under this scheme; bridge messages under the handler of the same name.
inline constexpr std::string_view kBridgeScheme = "ipc";
inline constexpr std::string_view kBridgeMessageHandler = "ipc";

// The schemes the shell registers on every web view; pages under them count as the program's own.
inline constexpr std::string_view kRegisteredSchemes[] = {kOwnSchemeWord, kBridgeScheme};

// Request headers of a bridge call and the response-status header.
inline constexpr std::string_view kCallbackHeader = "Novra-Callback";
inline constexpr std::string_view kErrorCallbackHeader = "Novra-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Novra-Invoke-Key";
inline constexpr std::string_view kChannelIdHeader = "Novra-Channel-Id";
inline constexpr std::string_view kResponseStatusHeader = "Novra-Response";

// Bridge-message member that carries the invoke key.
inline constexpr std::string_view kInvokeKeyMember = "invokeKey";

}  // namespace novra::shell
