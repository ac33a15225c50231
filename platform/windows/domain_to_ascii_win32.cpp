// Domain to ASCII through the system's IdnToAscii (IDNA with the UTS #46 mapping).
#include <algorithm>
#include <string>

#include "platform/windows/text_win32.h"
#include "platform/windows/win32.h"
#include "web/url.h"

namespace novra::web {
namespace {

// The cast matters where char is signed: a byte of 0x80 or more would be negative and pass the
// test. Empty text counts as ASCII.
bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Changes A to Z only, independent of the locale, so the bytes of other UTF-8 characters stay
// intact.
std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

}  // namespace

// Non-strict "EXAMPLE.com" becomes "example.com" without a system call, while "bücher.de" goes
// through the system and gives "xn--bcher-kva.de".
std::expected<std::string, Error> domain_to_ascii(std::string_view domain, bool be_strict) {
  // For ASCII input the non-strict form is ASCII lower-casing; Punycode labels are kept as given.
  if (!be_strict && is_ascii(domain)) {
    if (domain.empty()) return std::unexpected(Error{"domain is empty"});
    return ascii_lowercase(domain);
  }
  if (domain.find('\0') != std::string_view::npos) return std::unexpected(Error{"domain contains NUL"});
  auto wide = platform::win32::to_wide(domain);
  if (!wide) return std::unexpected(Error{"domain to ASCII failed: " + wide.error().message});
  if (wide->empty()) return std::unexpected(Error{"domain is empty"});

  // Strict mode limits ASCII characters to letters, digits and hyphens, so "a_b" fails; otherwise
  // unassigned code points are let through.
  const DWORD flags = be_strict ? IDN_USE_STD3_ASCII_RULES : IDN_ALLOW_UNASSIGNED;
  const int input_length = static_cast<int>(wide->size());
  // With no output buffer the call only reports the length needed. As the input length is
  // explicit, no terminator is counted.
  const int ascii_length = IdnToAscii(flags, wide->data(), input_length, nullptr, 0);
  if (ascii_length <= 0)
    return std::unexpected(Error{"domain to ASCII failed (os error " + std::to_string(GetLastError()) + ")"});
  std::wstring ascii(static_cast<std::size_t>(ascii_length), L'\0');
  IdnToAscii(flags, wide->data(), input_length, ascii.data(), ascii_length);
  // Lower-casing here makes this path agree with the ASCII shortcut.
  const std::string result = ascii_lowercase(platform::win32::to_utf8(ascii));
  if (result.empty()) return std::unexpected(Error{"domain is empty"});
  return result;
}

}  // namespace novra::web
