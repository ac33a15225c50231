/*
 * Escapes bytes as "%XX" and turns such escapes back into bytes. The encode sets are predicates
 * that widen one another: query, path, userinfo, component and form each contain the one before,
 * while fragment branches off from the control set. append_percent_encoded works on bytes as they
 * come, whereas percent_encode first replaces malformed UTF-8. Adding a byte to an inner set
 * therefore changes the outer ones as well.
 */
#include "web/url/percent_encoding.h"

#include <algorithm>

#include "web/ascii.h"
#include "web/utf8.h"

namespace novra::web {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool in_c0_control_set(unsigned char byte) {
  return byte < 0x20 || byte > 0x7E;
}

// Neither contains nor is contained in the query set: it has '`' but not '#'.
bool in_fragment_set(unsigned char byte) {
  return in_c0_control_set(byte) || byte == ' ' || byte == '"' || byte == '<' || byte == '>' || byte == '`';
}

bool in_query_set(unsigned char byte) {
  return in_c0_control_set(byte) || byte == ' ' || byte == '"' || byte == '#' || byte == '<' || byte == '>';
}

bool in_path_set(unsigned char byte) {
  return in_query_set(byte) || byte == '?' || byte == '^' || byte == '`' || byte == '{' || byte == '}';
}

bool in_userinfo_set(unsigned char byte) {
  // The range covers '[', '\\', ']' and '^'. '%' is still absent here, so text that is already
  // escaped passes through this set and the narrower ones without being escaped twice.
  return in_path_set(byte) || byte == '/' || byte == ':' || byte == ';' || byte == '=' || byte == '@' ||
         (byte >= '[' && byte <= '^') || byte == '|';
}

bool in_component_set(unsigned char byte) {
  // The range covers '$', '%' and '&'. With '%' included, encoding the same text twice does change
  // it: "%41" becomes "%2541".
  return in_userinfo_set(byte) || (byte >= '$' && byte <= '&') || byte == '+' || byte == ',';
}

bool in_form_set(unsigned char byte) {
  // What remains unescaped is ASCII letters and digits plus '*', '-', '.' and '_'.
  return in_component_set(byte) || byte == '!' || (byte >= '\'' && byte <= ')') || byte == '~';
}

}  // namespace

// https://url.spec.whatwg.org/#percent-encoded-bytes
bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set) {
  switch (set) {
    case PercentEncodeSet::c0_control:
      return in_c0_control_set(byte);
    case PercentEncodeSet::fragment:
      return in_fragment_set(byte);
    case PercentEncodeSet::query:
      return in_query_set(byte);
    case PercentEncodeSet::special_query:
      return in_query_set(byte) || byte == '\'';
    case PercentEncodeSet::path:
      return in_path_set(byte);
    case PercentEncodeSet::userinfo:
      return in_userinfo_set(byte);
    case PercentEncodeSet::component:
      return in_component_set(byte);
    case PercentEncodeSet::application_x_www_form_urlencoded:
      return in_form_set(byte);
  }
  return true;
}

void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet set) {
  for (const char c : input) {
    // Without the cast, a byte from 0x80 up could be negative and index outside kUpperHex. With
    // it, the bytes C3 A9 become "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if (in_percent_encode_set(byte, set)) {
      out += '%';
      out += kUpperHex[byte >> 4];
      out += kUpperHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
}

// https://url.spec.whatwg.org/#string-percent-encode-after-encoding
std::string percent_encode(std::string_view input, PercentEncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(input.size());
  // Scalar values only: a lone surrogate or stray byte is encoded as U+FFFD, as the encoder would.
  const std::string text = utf8_decode_lossy(input);
  if (!space_as_plus) {
    append_percent_encoded(out, text, set);
    return out;
  }
  // Encodes the runs between spaces and writes each '+' directly, since the component and form
  // sets would turn it into "%2B". With those sets "a b+c" becomes "a+b%2Bc", so a space and a
  // real plus stay distinct.
  std::size_t start = 0;
  // The extra round at i == text.size() flushes the run after the last space.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      append_percent_encoded(out, std::string_view(text).substr(start, i - start), set);
      if (i < text.size()) out += '+';
      start = i + 1;
    }
  }
  return out;
}

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // A '%' without two hex digits after it is no error and is copied as it stands, as in "%4" or
    // "%zz". "%41" gives 4 * 16 + 1 = 65, the letter 'A'.
    if (input[i] == '%' && i + 2 < input.size() && ascii_hex_digit_value(input[i + 1]) >= 0 &&
        ascii_hex_digit_value(input[i + 2]) >= 0) {
      out +=
          static_cast<char>(ascii_hex_digit_value(input[i + 1]) * 16 + ascii_hex_digit_value(input[i + 2]));
      // Steps past the two digits, so decoded output is not scanned again: "%2541" yields "%41".
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

// https://url.spec.whatwg.org/#string-percent-decode
std::string percent_decode_utf8_lossy(std::string_view input) {
  std::string bytes = percent_decode(input);
  // ASCII is valid UTF-8 as it stands; only other bytes need the second pass.
  if (is_ascii_text(bytes)) return bytes;
  return utf8_decode_lossy(bytes);
}

}  // namespace novra::web
