// Feeds arbitrary bytes to the small text formats (versions, Z85, label globs) and checks that
// what each accepts is stable. The first byte picks the format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/glob.h"
#include "web/semver.h"
#include "web/z85.h"

namespace {

void check_semver(std::string_view input) {
  auto version = novra::web::parse_semver(input);
  if (!version) return;
  // A version that parses is written back exactly as it was read.
  if (version->to_string() != input) std::abort();
}

void check_z85(std::string_view input) {
  auto bytes = novra::web::z85_decode(input);
  if (!bytes) return;
  auto text = novra::web::z85_encode(*bytes);
  if (!text || *text != input) std::abort();
}

void check_glob(std::string_view input) {
  // Pattern, then a NUL, then the label.
  const auto split = input.find('\0');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view label =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
  (void)novra::web::glob_match(pattern, label);
  // Every label matches itself once each special character is made literal.
  std::string literal;
  for (char c : label) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') literal += '\\';
    literal += c;
  }
  if (!novra::web::glob_match(literal, label)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      check_semver(input);
      break;
    case 1:
      check_z85(input);
      break;
    default:
      check_glob(input);
      break;
  }
  return 0;
}
