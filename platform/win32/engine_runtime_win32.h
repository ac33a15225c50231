#pragma once

// Whether the web engine's runtime is installed, from the version value that its installer
// keeps in the registry.

#include <optional>
#include <string>

namespace novra::platform::win32 {

// The version text of the installed runtime, or nothing when none is installed for this user
// (no value, an empty one, or "0.0.0.0").
std::optional<std::string> installed_engine_runtime_version();

}  // namespace novra::platform::win32
