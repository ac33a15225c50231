/*
 * Decodes and encodes UTF-8. Strict decoding rests on decode_step, which reports either a code
 * point or how many bytes form the bad part. The callers differ in how they resume: to_code_points
 * moves on by one byte, utf8_decode_lossy by the whole bad part. For E2 82 41 the first gives two
 * U+FFFD and "A", the second one U+FFFD and "A".
 */
#include "web/utf8.h"

#include <algorithm>
#include <cstdint>

namespace novra::web {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// One step of the Encoding Standard's UTF-8 decoder at text[index]: the code point and the
// length of its form, or no code point and the length of the maximal subpart to replace.
// https://encoding.spec.whatwg.org/#utf-8-decoder
struct DecodeStep {
  std::optional<char32_t> code_point;
  // At least 1 in each result, so a caller that advances by it always makes progress.
  std::size_t length = 0;
};

// The index must lie inside the text, as the lead byte is read without a check.
DecodeStep decode_step(std::string_view text, std::size_t index) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
  const std::uint8_t lead = byte(index);
  if (lead < 0x80) return {lead, 1};
  std::size_t needed = 0;
  // These bounds apply to the second byte only. Narrowing them refuses overlong forms (E0 80),
  // surrogates (ED A0) and values above U+10FFFF (F4 90) before any value is built.
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;  // surrogates are not scalar values
    needed = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
    value = lead & 0x07;
  } else {
    return {std::nullopt, 1};
  }
  for (std::size_t seen = 1; seen <= needed; ++seen) {
    const std::size_t at = index + seen;
    // On failure, seen equals the number of bytes accepted so far, lead included, so the offending
    // byte is left to be decoded afresh.
    if (at >= text.size() || byte(at) < lower || byte(at) > upper) return {std::nullopt, seen};
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte(at) & 0x3F);
    lower = 0x80;
    upper = 0xBF;
  }
  return {value, needed + 1};
}

}  // namespace

std::optional<char32_t> next_utf8_code_point(std::string_view text, std::size_t& index) {
  const DecodeStep step = decode_step(text, index);
  if (step.code_point) index += step.length;
  return step.code_point;
}

std::string utf8_decode_lossy(std::string_view bytes) {
  std::string out;
  // A starting size only: one bad byte becomes three bytes of U+FFFD, so the output can outgrow
  // the input.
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
    const DecodeStep step = decode_step(bytes, i);
    if (step.code_point) {
      // Valid bytes are copied as they stand, with no need to encode them again.
      out.append(bytes.substr(i, step.length));
    } else {
      out.append(kReplacement);
    }
    i += step.length;
  }
  return out;
}

std::u32string to_code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto code_point = next_utf8_code_point(text, i);
    // A failed decode leaves i where it was, so without this step the loop would never end.
    if (!code_point) ++i;
    out.push_back(code_point.value_or(U'\uFFFD'));
  }
  return out;
}

// https://encoding.spec.whatwg.org/#utf-8-encoder
void append_utf8(std::string& out, char32_t code_point) {
  // Surrogates are not rejected here. U+1F600 takes the last branch and becomes F0 9F 98 80.
  const auto c = static_cast<std::uint32_t>(code_point);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

}  // namespace novra::web
