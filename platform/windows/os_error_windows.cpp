#include <memory>

#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"
#include "process/os_error.h"

namespace novra::process {

// code is a system error code (GetLastError) on this platform.
std::string describe_os_error(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
  std::wstring_view message(text != nullptr ? text : L"", length);
  // System messages end with a full stop and a line break; the caller adds its own framing.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.remove_suffix(1);
  std::string described = message.empty() ? "unknown error" : platform::win32::to_utf8(message);
  return described + " (os error " + std::to_string(code) + ")";
}

}  // namespace novra::process
