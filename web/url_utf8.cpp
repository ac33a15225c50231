#include "web/url_utf8.h"

#include <algorithm>

namespace novra::web {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of bytes, or 0 with invalid_length set to the
// length of the maximal subpart to replace.
std::size_t valid_sequence_length(std::string_view bytes, std::size_t& invalid_length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;  // surrogates are not scalar values
    needed = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
  } else {
    invalid_length = 1;
    return 0;
  }
  std::size_t seen = 0;
  while (seen < needed) {
    const std::size_t i = seen + 1;
    if (i >= bytes.size() || byte(i) < lower || byte(i) > upper) {
      invalid_length = i;
      return 0;
    }
    lower = 0x80;
    upper = 0xBF;
    ++seen;
  }
  return needed + 1;
}

}  // namespace

std::string utf8_decode_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Copy ASCII runs in one go; they are the common case.
    const auto ascii_end = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto run = static_cast<std::size_t>(ascii_end - bytes.begin()) - i;
    out.append(bytes.substr(i, run));
    i += run;
    if (i >= bytes.size()) break;
    std::size_t invalid_length = 0;
    const std::size_t length = valid_sequence_length(bytes.substr(i), invalid_length);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(kReplacement);
      i += invalid_length;
    }
  }
  return out;
}

}  // namespace novra::web
