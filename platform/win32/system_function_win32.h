#pragma once

// Functions newer than the oldest Windows the program starts on are looked up at run time, so
// that the program still starts without them.

#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

// The named function of a system library, or nullptr where this Windows has no such function.
template <class Function>
Function find_system_function(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (module == nullptr) module = LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace novra::platform::win32
