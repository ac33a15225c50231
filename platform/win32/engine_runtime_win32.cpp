#include "platform/win32/engine_runtime_win32.h"

#include <array>

#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {
namespace {

// The runtime's client key under EdgeUpdate; "pv" holds the installed version.
constexpr wchar_t kClientKey64[] =
    L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kClientKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kVersionValue[] = L"pv";

struct Location {
  HKEY root;
  const wchar_t* key;
};
// Machine-wide first (both registry views), then a per-user install.
const std::array<Location, 3> kLocations = {{
    {HKEY_LOCAL_MACHINE, kClientKey64},
    {HKEY_LOCAL_MACHINE, kClientKey},
    {HKEY_CURRENT_USER, kClientKey},
}};

std::optional<std::wstring> read_version(const Location& location) {
  wchar_t version[64];
  DWORD size = sizeof version;
  // RRF_RT_REG_SZ makes the system check the type and terminate the text.
  const LSTATUS status =
      RegGetValueW(location.root, location.key, kVersionValue, RRF_RT_REG_SZ, nullptr, version, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return std::wstring(version);
}

bool names_an_install(const std::wstring& version) {
  return !version.empty() && version != L"0.0.0.0";
}

}  // namespace

std::optional<std::string> installed_engine_runtime_version() {
  for (const Location& location : kLocations) {
    if (auto version = read_version(location); version && names_an_install(*version))
      return to_utf8(*version);
  }
  return std::nullopt;
}

}  // namespace novra::platform::win32
