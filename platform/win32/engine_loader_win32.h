#pragma once

// The web engine's loader library, loaded from the executable's own folder only (never from
// the search path), once per process. It answers the installed runtime's version and creates
// the engine's environment.

#include <expected>
#include <optional>
#include <string>

#include "platform/win32/webview2/interfaces.h"
#include "web/error.h"

namespace novra::platform::win32 {

struct EngineLoader {
  webview2::CreateEnvironmentWithOptions create_environment = nullptr;
  webview2::GetAvailableBrowserVersionString available_version = nullptr;
};

// The loader beside the executable, or the reason it cannot be used: a missing file names
// itself and where it belongs.
const std::expected<EngineLoader, Error>& engine_loader();

// The runtime version the loader finds, or nothing when it reports none.
std::optional<std::string> loader_runtime_version(const EngineLoader& loader);

}  // namespace novra::platform::win32
