/*
 * Converts between UTF-8 and UTF-16 by calling the system converter twice, first to measure and
 * then to fill a string of exactly that size. Bad input is an error on the way to UTF-16, while
 * the way back answers failure with an empty string.
 */
#include "platform/windows/text_windows.h"

#include <climits>

#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

std::expected<std::wstring, Error> to_wide(std::string_view utf8) {
  // The converter rejects a zero length, so without this test empty text would be reported as not
  // UTF-8.
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > INT_MAX) return std::unexpected(Error{"text too long"});
  const int length = static_cast<int>(utf8.size());
  const int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (wide_length <= 0) return std::unexpected(Error{"text is not UTF-8"});
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), wide_length);
  return wide;
}

std::string to_utf8(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int length = static_cast<int>(wide.size());
  const int utf8_length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (utf8_length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(utf8_length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), utf8_length, nullptr, nullptr);
  return utf8;
}

}  // namespace novra::platform::win32
