/*
 * Moves text across COM's allocator in both directions and words failed calls for people.
 */
#include "platform/win32/webview2/com_text.h"

#include <cstdio>
#include <cstring>

#include "platform/windows/text_windows.h"

namespace novra::webview2 {

std::string take_co_text(LPWSTR text) {
  if (text == nullptr) return {};
  std::string utf8 = platform::win32::to_utf8(std::wstring_view(text));
  CoTaskMemFree(text);
  return utf8;
}

LPWSTR co_text_copy(std::wstring_view text) {
  // One extra character holds the terminator, which a string view need not have.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  return copy;
}

Error hresult_error(std::string_view what, HRESULT result) {
  char code[16];
  // Eight padded digits make 10 characters and a terminator, which fit the 16 bytes.
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return Error{std::string(what) + " failed (HRESULT " + code + ")"};
}

}  // namespace novra::webview2
