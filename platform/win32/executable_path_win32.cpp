#include "platform/win32/executable_path_win32.h"

#include <string>
#include <vector>

#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

// GetModuleFileNameW truncates silently: grow the buffer until the path fits, up to the
// longest path the system has.
std::optional<std::filesystem::path> running_executable_path() {
  std::vector<wchar_t> path(MAX_PATH);
  while (path.size() <= 32768) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) return std::filesystem::path(std::wstring(path.data(), length));
    path.resize(path.size() * 2);
  }
  return std::nullopt;
}

}  // namespace novra::platform::win32
