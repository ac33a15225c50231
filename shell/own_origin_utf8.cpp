/*
 * Decodes bytes to valid UTF-8 in one pass. Each lead byte sets how many continuation bytes must
 * follow, and a sequence that breaks off yields a single replacement character.
 */
#include "shell/own_origin_utf8.h"

namespace novra::shell {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    std::size_t needed = 0;
    // The range for the next byte, narrowed below for four lead bytes to shut out overlong forms,
    // surrogates and values above U+10FFFF.
    std::uint8_t lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) lower = 0xA0;
      if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) lower = 0x90;
      if (lead == 0xF4) upper = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    // Consume continuation bytes while they fit; a byte that does not fit starts afresh.
    std::size_t seen = 0;
    while (seen < needed && i + 1 + seen < bytes.size()) {
      const std::uint8_t next = bytes[i + 1 + seen];
      if (next < lower || next > upper) break;
      // The narrowed range holds for the first continuation byte only.
      lower = 0x80;
      upper = 0xBF;
      ++seen;
    }
    if (seen == needed) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), needed + 1);
    } else {
      out += kReplacement;
    }
    // Skips just the bytes that fitted: E2 82 41 gives one replacement, then "A".
    i += 1 + seen;
  }
  return out;
}

}  // namespace novra::shell
