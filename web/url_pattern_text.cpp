/*
 * Converts pattern text between UTF-8 and code points, and decides which code points may appear in
 * a group name. Decoding checks each sequence and puts U+FFFD in place of a bad byte, while
 * encoding trusts its input to be scalar values. Name checks settle ASCII by direct comparison and
 * pass the rest to two PCRE2 property expressions, encoding the code point again as the subject.
 */
#include "web/url_pattern_text.h"

#include <memory>

// Must come before the include: it maps the unsuffixed pcre2 names to the 8-bit library, which
// takes UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace novra::web::url_pattern_detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The range picks the number of bytes, and each byte after the first carries six bits. U+00E9
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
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

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

// Anchoring at both ends makes the expression cover the whole subject. A failed compilation yields
// a null pointer, which has_property answers with false.
CodePtr compile_property(const char* pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                               PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr));
}

bool has_property(const pcre2_code* property, char32_t c) {
  if (property == nullptr) return false;
  std::string subject;
  append_utf8(subject, c);
  // One pair of offsets is enough, as only the match's success is used.
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create(1, nullptr), &pcre2_match_data_free);
  if (!match) return false;
  // PCRE2 returns a negative number both for no match and for an error, such as a subject that is
  // not valid UTF-8, so both read as false.
  return pcre2_match(property, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                     match.get(), nullptr) >= 0;
}

}  // namespace

std::u32string to_code_points(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Zero marks a byte that cannot start a sequence, such as a stray continuation byte; its value
    // on the next line is never used.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // The length check comes first so that the loop below never reads past the end.
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not scalar values.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF decode to 0x2F, below the two-byte minimum 0x80, and are refused as
    // overlong.
    if (valid && (c < kMinimum[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
    if (!valid) {
      out += kReplacement;
      // Only one byte is skipped, so the rest is examined again: a trailing E2 82 gives two
      // U+FFFD.
      ++i;
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

bool is_valid_name_code_point(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  // Digits may follow but not lead, so "a1" can be a name and "1a" cannot.
  if (c < 0x80) {
    const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return first ? letter : letter || is_ascii_digit(c);
  }
  // The two joiners are accepted only after the first code point.
  if (!first && (c == 0x200C || c == 0x200D)) return true;
  // Compiled once; pcre2_code is read-only after compilation, so shared between threads.
  static const CodePtr id_start = compile_property("\\p{ID_Start}");
  static const CodePtr id_continue = compile_property("\\p{ID_Continue}");
  return has_property(first ? id_start.get() : id_continue.get(), c);
}

}  // namespace novra::web::url_pattern_detail
