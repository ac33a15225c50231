/*
 * Turns a page message, given as a JSON string literal in UTF-16, into UTF-8 text. posted_string
 * walks the literal twice with the same walker: first to check it and count the bytes, then to
 * write them. On the way CodePoints joins surrogate pairs, so both passes see the same code
 * points.
 */
#include "shell/posted_message.h"

#include "shell/http.h"
#include "web/utf8.h"

namespace novra::shell {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::size_t skip_space(std::u16string_view json, std::size_t at) {
  while (at < json.size() &&
         (json[at] == u' ' || json[at] == u'\t' || json[at] == u'\n' || json[at] == u'\r'))
    ++at;
  return at;
}

// Each digit shifts the value by four bits, so "00e9" gives 0xE9. The caller passes exactly four
// digits, which always fit.
std::optional<char32_t> hex_unit(std::u16string_view digits) {
  char32_t unit = 0;
  for (const char16_t digit : digits) {
    unit <<= 4;
    if (digit >= u'0' && digit <= u'9') {
      unit |= digit - u'0';
    } else if (digit >= u'a' && digit <= u'f') {
      unit |= digit - u'a' + 10;
    } else if (digit >= u'A' && digit <= u'F') {
      unit |= digit - u'A' + 10;
    } else {
      return std::nullopt;
    }
  }
  return unit;
}

// Joins UTF-16 units, raw or escaped, into code points; a surrogate without its partner
// becomes U+FFFD.
template <typename Emit>
class CodePoints {
 public:
  explicit CodePoints(Emit& emit) : emit_(emit) {}
  void add(char32_t unit) {
    // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (is_low_surrogate(unit) && high_ != 0) {
      emit_(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
      return;
    }
    // A high surrogate still held here has no partner. Its replacement must go out before the new
    // unit to keep the text in order.
    finish();
    if (is_high_surrogate(unit)) {
      high_ = unit;
    } else {
      emit_(is_low_surrogate(unit) ? kReplacement : unit);
    }
  }
  // Also needed once after the last unit, or a high surrogate at the end would be lost.
  void finish() {
    if (high_ != 0) emit_(kReplacement);
    high_ = 0;
  }

 private:
  Emit& emit_;
  // Zero means none is held; it cannot be mistaken for a high surrogate.
  char32_t high_ = 0;
};

// Hands each code point of the string literal to emit; false when json is not exactly one
// string literal (JSON whitespace around it allowed).
// https://www.rfc-editor.org/rfc/rfc8259#section-7
template <typename Emit>
bool walk_string_literal(std::u16string_view json, Emit&& emit) {
  // Code points are emitted before the rest of the literal has been checked, so on false the
  // caller must discard what it received.
  std::size_t at = skip_space(json, 0);
  if (at == json.size() || json[at] != u'"') return false;
  ++at;
  CodePoints<Emit> points(emit);
  for (;;) {
    if (at == json.size()) return false;
    const char16_t unit = json[at++];
    if (unit == u'"') break;
    if (unit < 0x20) return false;
    if (unit != u'\\') {
      // Raw and escaped units go through the same joiner, so a pair may be half raw and half
      // escaped.
      points.add(unit);
      continue;
    }
    if (at == json.size()) return false;
    switch (json[at++]) {
      case u'"':
        points.add(u'"');
        break;
      case u'\\':
        points.add(u'\\');
        break;
      case u'/':
        points.add(u'/');
        break;
      case u'b':
        points.add(u'\b');
        break;
      case u'f':
        points.add(u'\f');
        break;
      case u'n':
        points.add(u'\n');
        break;
      case u'r':
        points.add(u'\r');
        break;
      case u't':
        points.add(u'\t');
        break;
      case u'u': {
        // Written as a subtraction because at never exceeds the size, so it cannot wrap.
        if (json.size() - at < 4) return false;
        const auto escaped = hex_unit(json.substr(at, 4));
        if (!escaped) return false;
        points.add(*escaped);
        at += 4;
        break;
      }
      default:
        return false;
    }
  }
  points.finish();
  // Anything but whitespace after the closing quote makes the whole input invalid.
  return skip_space(json, at) == json.size();
}

// Must agree with what append_utf8 writes, since the size limit and the reservation rest on it.
std::size_t utf8_size(char32_t code_point) {
  if (code_point < 0x80) return 1;
  if (code_point < 0x800) return 2;
  if (code_point < 0x10000) return 3;
  return 4;
}

}  // namespace

std::optional<PostedText> posted_string(std::u16string_view json) {
  // Counted first, so a text over the cap is refused without being made.
  std::size_t size = 0;
  if (!walk_string_literal(json, [&size](char32_t code_point) { size += utf8_size(code_point); }))
    return std::nullopt;
  // The limit counts UTF-8 bytes, not UTF-16 units, and a text of exactly that size passes.
  // Invalid JSON gives nothing at all, so callers can tell the two apart.
  if (size > kMaxRequestBody) return PostedText{.text = {}, .too_large = true};
  PostedText posted;
  posted.text.reserve(size);
  // The result can be ignored: the same input has already passed the first walk.
  walk_string_literal(json, [&posted](char32_t code_point) { web::append_utf8(posted.text, code_point); });
  return posted;
}

}  // namespace novra::shell
