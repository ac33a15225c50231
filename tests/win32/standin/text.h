#pragma once

// Text across the engine's boundary: UTF-16 in, UTF-8 in the log, and strings handed out as
// the engine's own allocations.

#include <string>

#include "platform/windows/windows_api.h"

namespace standin {

std::string utf8(LPCWSTR wide);
std::wstring wide(const std::string& text);
// A copy the caller frees with CoTaskMemFree, as it frees the engine's.
LPWSTR co_copy(const std::string& text);
// The text of an engine allocation, which it frees.
std::string take(LPWSTR text);

}  // namespace standin
