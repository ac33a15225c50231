/*
 * Parses a MIME type from raw bytes and serialises it again, using its own UTF-8 decoder and
 * encoder. The text becomes code points first, so the character rules see whole characters, and
 * the accepted parts are encoded back to UTF-8 for the MimeType. One position runs through the
 * input and is shared with the collecting helpers, which leave it where the next step starts.
 * Errors arise only from the type and subtype; a faulty parameter is skipped and parsing goes on.
 */
#include "web/mime_type.h"

#include <cstdint>
#include <unordered_set>

namespace novra::web {
namespace {

// The parser works on code points, as the standard does: the text is read as UTF-8 and a byte
// that is not part of valid UTF-8 becomes U+FFFD (which no rule below accepts).
std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    std::uint8_t lead = byte(i);
    // The high bits of the lead byte give the sequence length. A stray continuation byte (0x80 to
    // 0xBF) or a byte from 0xF8 up gets 0, which marks it invalid.
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    // Keeps the payload bits of the lead byte. For 0xC3 0xA9 the length is 2 and the mask 0x1F,
    // giving 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    // Must be settled before the loop, which reads the following bytes only while valid holds, so
    // a sequence cut off by the end of the text is not read past it.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, this rejects overlong forms: 0xC0 0x80 decodes to 0, below the 0x80 that
    // two bytes must reach. The line after it also refuses surrogates and values above U+10FFFF.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && value >= kSmallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    out.push_back(valid ? value : U'\uFFFD');
    // After a failure only one byte is passed over, so the next byte gets its own chance as a lead
    // byte; 0xC0 0x80 gives two U+FFFD.
    i += valid ? length : 1;
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 takes this branch: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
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

bool is_http_whitespace(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\t' || c == U' ';
}

bool is_token_code_point(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  return std::u32string_view(U"!#$%&'*+-.^_`|~").find(c) != std::u32string_view::npos;
}

bool is_quoted_string_token_code_point(char32_t c) {
  // DEL (0x7F) falls in the gap between the ranges, and U+FFFD lies above the last one, so a value
  // holding either is refused.
  return c == U'\t' || (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xFF);
}

bool all_token(std::u32string_view text) {
  for (char32_t c : text)
    if (!is_token_code_point(c)) return false;
  return true;
}

bool all_token_ascii(std::string_view text) {
  // Runs on stored UTF-8, where each byte of a non-ASCII character is 0x80 or more and fails the
  // test, so serialize puts such values in quotes.
  for (char c : text)
    if (!is_token_code_point(static_cast<unsigned char>(c))) return false;
  return true;
}

bool all_quoted_string_token(std::u32string_view text) {
  for (char32_t c : text)
    if (!is_quoted_string_token_code_point(c)) return false;
  return true;
}

std::u32string_view trim_trailing_whitespace(std::u32string_view text) {
  while (!text.empty() && is_http_whitespace(text.back())) text.remove_suffix(1);
  return text;
}

std::u32string_view trim_whitespace(std::u32string_view text) {
  while (!text.empty() && is_http_whitespace(text.front())) text.remove_prefix(1);
  return trim_trailing_whitespace(text);
}

std::string ascii_lowercase(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  // The parser passes only text that all_token has accepted, so the result here is plain ASCII.
  for (char32_t c : text) append_utf8(out, (c >= U'A' && c <= U'Z') ? c + 0x20 : c);
  return out;
}

// Reads code points from position while they are not one of the stop characters.
std::u32string_view collect_until(std::u32string_view input, std::size_t& position,
                                  std::u32string_view stops) {
  // Finding no stop character is not an error: the rest of the input is returned and position ends
  // at input.size().
  std::size_t start = position;
  while (position < input.size() && stops.find(input[position]) == std::u32string_view::npos) ++position;
  return input.substr(start, position - start);
}

// "Collect an HTTP quoted string" with extract-value set; position is at the opening quote.
std::u32string collect_quoted_string(std::u32string_view input, std::size_t& position) {
  std::u32string value;
  ++position;
  while (true) {
    value += collect_until(input, position, U"\"\\");
    // A missing closing quote is accepted, and the value is whatever was read up to the end.
    if (position >= input.size()) break;
    char32_t quote_or_backslash = input[position++];
    if (quote_or_backslash == U'\\') {
      if (position >= input.size()) {
        value += U'\\';
        break;
      }
      value += input[position++];
    } else {
      break;
    }
  }
  return value;
}

std::unexpected<Error> mime_error(std::string_view why) {
  return std::unexpected(Error{"invalid MIME type: " + std::string(why)});
}

}  // namespace

std::string MimeType::essence() const {
  return type + "/" + subtype;
}

std::string MimeType::serialize() const {
  std::string out = essence();
  for (const auto& [name, value] : parameters) {
    out += ';';
    out += name;
    out += '=';
    // Without quotes an empty value would be lost on the next parse, which drops "name=".
    if (!value.empty() && all_token_ascii(value)) {
      out += value;
      continue;
    }
    out += '"';
    for (char c : value) {
      // Undoes the unescaping in collect_quoted_string: the value a"b is written as "a\"b" and
      // parses back to a"b.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out;
}

std::expected<MimeType, Error> parse_mime_type(std::string_view text) {
  const std::u32string decoded = decode_utf8(text);
  // Only a view, so decoded has to stay alive and unchanged until the parse is done.
  const std::u32string_view input = trim_whitespace(decoded);
  std::size_t position = 0;

  std::u32string_view type = collect_until(input, position, U"/");
  if (type.empty() || !all_token(type)) return mime_error("type is empty or not a token");
  if (position >= input.size()) return mime_error("no \"/\" after the type");
  ++position;
  // Trimming lets "text/html ;a=b" through, while a space inside the subtype still fails the token
  // test.
  std::u32string_view subtype = trim_trailing_whitespace(collect_until(input, position, U";"));
  if (subtype.empty() || !all_token(subtype)) return mime_error("subtype is empty or not a token");

  MimeType mime{ascii_lowercase(type), ascii_lowercase(subtype), {}};
  std::unordered_set<std::string> seen_names;
  while (position < input.size()) {
    ++position;  // the ";"
    while (position < input.size() && is_http_whitespace(input[position])) ++position;
    std::u32string_view raw_name = collect_until(input, position, U";=");
    if (position < input.size()) {
      // Does not advance, because the top of the loop steps over this semicolon. In ";;a=1" the
      // empty piece is passed over this way and a=1 is kept.
      if (input[position] == U';') continue;
      ++position;  // the "="
    }
    // Reached at the end of input by a last name with no "=" or with nothing after it, so
    // "text/html;charset" has no parameters.
    if (position >= input.size()) break;

    std::u32string value;
    if (input[position] == U'"') {
      value = collect_quoted_string(input, position);
      // Called only to move position; what follows the closing quote up to the next semicolon is
      // discarded.
      collect_until(input, position, U";");
    } else {
      value = trim_trailing_whitespace(collect_until(input, position, U";"));
      // Applies to unquoted values alone; a="" goes on and is stored with an empty value.
      if (value.empty()) continue;
    }
    // Comes before the name is recorded, so a refused parameter does not block a later valid one
    // of the same name.
    if (raw_name.empty() || !all_token(raw_name) || !all_quoted_string_token(value)) continue;
    std::string name = ascii_lowercase(raw_name);
    // A set keeps a header with many parameters from costing quadratic time.
    if (seen_names.insert(name).second) mime.parameters.emplace_back(std::move(name), to_utf8(value));
  }
  return mime;
}

}  // namespace novra::web
