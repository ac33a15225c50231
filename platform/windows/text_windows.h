#pragma once

// UTF-8 ⇄ UTF-16 for the wide-character Win32 API.

#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::platform::win32 {

// Fails on bytes that are not UTF-8 (nothing is replaced).
std::expected<std::wstring, Error> to_wide(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string to_utf8(std::wstring_view wide);

}  // namespace novra::platform::win32
