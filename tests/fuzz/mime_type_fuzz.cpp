// Feeds arbitrary bytes to the MIME type parser and checks that what it accepts is stable:
// the serialisation parses again to the same serialisation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "web/mime/mime_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto parsed = novra::web::parse_mime_type(input);
  if (!parsed) return 0;
  std::string serialized = parsed->serialize();
  auto again = novra::web::parse_mime_type(serialized);
  if (!again || again->serialize() != serialized) std::abort();
  if (parsed->type.empty() || parsed->subtype.empty()) std::abort();
  return 0;
}
