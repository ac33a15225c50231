#pragma once

// The characters of one JSON string literal, decoded to UTF-8 bytes, over UTF-8 or UTF-16 text.
// https://www.rfc-editor.org/rfc/rfc8259#section-7
//
// UTF-8 text passes through byte for byte (its validity is the caller's to judge); UTF-16
// units and \u escapes are joined into code points, a surrogate without its partner, raw or
// escaped, becoming U+FFFD.

#include <concepts>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "web/ascii.h"
#include "web/utf8.h"

namespace novra::web {

template <typename Unit>
concept JsonTextUnit = std::same_as<Unit, char> || std::same_as<Unit, char16_t>;

// Where a literal stops being JSON: the position of the fault in units and what it is.
struct JsonStringFault {
  std::size_t position = 0;
  std::string_view what;
};

namespace json_string_detail {

// Joins UTF-16 units into code points and hands on their UTF-8 bytes.
template <typename TakeByte>
class SurrogateJoiner {
 public:
  explicit SurrogateJoiner(TakeByte& take_byte) : take_byte_(take_byte) {}

  void add(char32_t unit) {
    if (is_low(unit) && high_ != 0) {
      emit(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
      return;
    }
    finish();
    if (is_high(unit)) {
      high_ = unit;
    } else {
      emit(is_low(unit) ? kReplacement : unit);
    }
  }

  // A byte of UTF-8 text, which no surrogate joins.
  void add_byte(char byte) {
    finish();
    take_byte_(byte);
  }

  // A high surrogate still waiting for its partner has none.
  void finish() {
    if (high_ != 0) emit(kReplacement);
    high_ = 0;
  }

 private:
  static constexpr char32_t kReplacement = 0xFFFD;
  static constexpr bool is_high(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
  static constexpr bool is_low(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

  void emit(char32_t code_point) {
    bytes_.clear();
    append_utf8(bytes_, code_point);
    for (const char byte : bytes_) take_byte_(byte);
  }

  TakeByte& take_byte_;
  char32_t high_ = 0;
  std::string bytes_;  // one code point's, within the string's own buffer
};

template <JsonTextUnit Unit>
constexpr char32_t unit_value(Unit unit) {
  if constexpr (std::same_as<Unit, char>) {
    return static_cast<unsigned char>(unit);
  } else {
    return unit;
  }
}

}  // namespace json_string_detail

// Reads the literal whose opening quote is just before text[at], handing each byte of its
// UTF-8 form to take_byte, and gives the position just past its closing quote.
template <JsonTextUnit Unit, typename TakeByte>
std::expected<std::size_t, JsonStringFault> decode_json_string(std::basic_string_view<Unit> text,
                                                               std::size_t at, TakeByte&& take_byte) {
  using json_string_detail::unit_value;
  json_string_detail::SurrogateJoiner<TakeByte> joined(take_byte);
  auto fault = [&at](std::string_view what) { return std::unexpected(JsonStringFault{at, what}); };
  while (at < text.size()) {
    const char32_t unit = unit_value(text[at]);
    if (unit == '"') {
      joined.finish();
      return at + 1;
    }
    if (unit < 0x20) return fault("control character in a string");
    if (unit != '\\') {
      if constexpr (std::same_as<Unit, char>) {
        joined.add_byte(text[at]);
      } else {
        joined.add(unit);
      }
      ++at;
      continue;
    }
    if (++at == text.size()) break;
    const char32_t escape = unit_value(text[at++]);
    switch (escape) {
      case '"':
      case '\\':
      case '/':
        joined.add(escape);
        break;
      case 'b':
        joined.add('\b');
        break;
      case 'f':
        joined.add('\f');
        break;
      case 'n':
        joined.add('\n');
        break;
      case 'r':
        joined.add('\r');
        break;
      case 't':
        joined.add('\t');
        break;
      case 'u': {
        if (text.size() - at < 4) return fault("\\u needs four hexadecimal digits");
        char32_t escaped = 0;
        for (std::size_t i = 0; i < 4; ++i) {
          const char32_t digit = unit_value(text[at + i]);
          if (!is_ascii_hex_digit(digit)) return fault("\\u needs four hexadecimal digits");
          escaped = escaped * 16 + static_cast<char32_t>(ascii_hex_digit_value(digit));
        }
        joined.add(escaped);
        at += 4;
        break;
      }
      default:
        return fault("unknown escape in a string");
    }
  }
  return fault("unterminated string");
}

}  // namespace novra::web
