/*
 * Converts between UTF-16 and UTF-8 by measuring first and filling second, and moves strings in
 * and out of COM task memory.
 */
#include "tests/win32/standin/text.h"

#include <cstring>
// clang-format off
#include <objbase.h>
// clang-format on

namespace standin {

std::string utf8(LPCWSTR wide) {
  if (wide == nullptr) return {};
  // A length of -1 counts the terminator too: "ab" measures 3, so the string gets 2 characters.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
  return result;
}

LPWSTR co_copy(const std::string& text) {
  const std::wstring value = wide(text);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((value.size() + 1) * sizeof(wchar_t)));
  if (copy != nullptr) std::memcpy(copy, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
  return copy;
}

// Null gives an empty string, and CoTaskMemFree accepts null.
std::string take(LPWSTR text) {
  std::string value = utf8(text);
  CoTaskMemFree(text);
  return value;
}

}  // namespace standin
