#pragma once

// The full path of the running executable, however long.

#include <filesystem>
#include <optional>

namespace novra::platform::win32 {

std::optional<std::filesystem::path> running_executable_path();

}  // namespace novra::platform::win32
