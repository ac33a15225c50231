// IDNA processing through the system's IdnToAscii (IDNA with the UTS #46 mapping).
#include <string>

#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"
#include "web/ascii.h"
#include "web/url/domain_to_ascii.h"

namespace novra::web {

// Sends every domain to the system, ASCII ones too, and reports text that cannot be converted,
// empty text and a refusal by the system as errors.
std::expected<std::string, Error> idna_to_ascii(std::string_view domain, bool be_strict) {
  auto wide = platform::win32::to_wide(domain);
  if (!wide) return std::unexpected(Error{"domain to ASCII failed: " + wide.error().message});
  if (wide->empty()) return std::unexpected(Error{"domain is empty"});

  const DWORD flags = be_strict ? IDN_USE_STD3_ASCII_RULES : IDN_ALLOW_UNASSIGNED;
  const int input_length = static_cast<int>(wide->size());
  // Measures first; the second call then fills a string of exactly that length, without a
  // terminator.
  const int ascii_length = IdnToAscii(flags, wide->data(), input_length, nullptr, 0);
  if (ascii_length <= 0)
    return std::unexpected(Error{"domain to ASCII failed (os error " + std::to_string(GetLastError()) + ")"});
  std::wstring ascii(static_cast<std::size_t>(ascii_length), L'\0');
  IdnToAscii(flags, wide->data(), input_length, ascii.data(), ascii_length);
  // The system can keep capitals in labels that are already ASCII, so the case is evened out here.
  return ascii_lowercase(platform::win32::to_utf8(ascii));
}

}  // namespace novra::web
