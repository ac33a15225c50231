/*
 * Turns Content-Type text into a MimeType and writes one back as text. Parsing decodes the bytes
 * to code points, then moves a single position through the trimmed input: the type up to the
 * slash, the subtype up to the first semicolon, then one parameter per loop turn. A bad type or
 * subtype ends the parse with an error, while a bad parameter is only dropped. The collecting
 * helpers advance the shared position, and the loop relies on where they leave it.
 */
#include "web/mime/mime_type.h"

#include <cstdint>
#include <unordered_set>

#include "web/ascii.h"
#include "web/utf8.h"

namespace novra::web {
namespace {

bool is_http_whitespace(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\t' || c == U' ';
}

bool is_token_code_point(char32_t c) {
  if (is_ascii_alphanumeric(c)) return true;
  return std::u32string_view(U"!#$%&'*+-.^_`|~").find(c) != std::u32string_view::npos;
}

bool is_quoted_string_token_code_point(char32_t c) {
  // The upper bound of 0xFF also shuts out U+FFFD, so a parameter whose value held undecodable
  // bytes is dropped.
  return c == U'\t' || (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xFF);
}

bool all_token(std::u32string_view text) {
  for (char32_t c : text)
    if (!is_token_code_point(c)) return false;
  return true;
}

bool all_token_ascii(std::string_view text) {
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
  for (char32_t c : text) append_utf8(out, to_ascii_lower(c));
  return out;
}

// Reads code points from position while they are not one of the stop characters.
std::u32string_view collect_until(std::u32string_view input, std::size_t& position,
                                  std::u32string_view stops) {
  // On return, position is on the stop character itself or at input.size(), so callers must check
  // the bound before they index.
  std::size_t start = position;
  while (position < input.size() && stops.find(input[position]) == std::u32string_view::npos) ++position;
  return input.substr(start, position - start);
}

// "Collect an HTTP quoted string" with extract-value set; position is at the opening quote.
// https://fetch.spec.whatwg.org/#collect-an-http-quoted-string
std::u32string collect_quoted_string(std::u32string_view input, std::size_t& position) {
  std::u32string value;
  ++position;
  while (true) {
    value += collect_until(input, position, U"\"\\");
    if (position >= input.size()) break;
    char32_t quote_or_backslash = input[position++];
    if (quote_or_backslash == U'\\') {
      // A backslash at the very end has nothing to escape and is kept as an ordinary character.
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

// https://mimesniff.spec.whatwg.org/#mime-type-essence
std::string MimeType::essence() const {
  return type + "/" + subtype;
}

// https://mimesniff.spec.whatwg.org/#serialize-a-mime-type
std::string MimeType::serialize() const {
  std::string out = essence();
  for (const auto& [name, value] : parameters) {
    out += ';';
    out += name;
    out += '=';
    // An empty value has to be quoted, since the parser drops a bare "name=" but keeps name="".
    if (!value.empty() && all_token_ascii(value)) {
      out += value;
      continue;
    }
    out += '"';
    for (char c : value) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out;
}

// https://mimesniff.spec.whatwg.org/#parse-a-mime-type
std::expected<MimeType, Error> parse_mime_type(std::string_view text) {
  // The parser works on code points, as the standard does; a byte that is not part of valid
  // UTF-8 becomes U+FFFD, which no rule accepts.
  const std::u32string decoded = to_code_points(text);
  // This is a view into decoded, and so are the pieces cut from it below; decoded must outlive
  // them all.
  const std::u32string_view input = trim_whitespace(decoded);
  std::size_t position = 0;

  std::u32string_view type = collect_until(input, position, U"/");
  // The type is not trimmed at its end, so "text /html" fails on the space, whereas "text/html
  // ;a=b" passes.
  if (type.empty() || !all_token(type)) return mime_error("type is empty or not a token");
  if (position >= input.size()) return mime_error("no \"/\" after the type");
  ++position;
  std::u32string_view subtype = trim_trailing_whitespace(collect_until(input, position, U";"));
  if (subtype.empty() || !all_token(subtype)) return mime_error("subtype is empty or not a token");

  MimeType mime{ascii_lowercase(type), ascii_lowercase(subtype), {}};
  std::unordered_set<std::string> seen_names;
  while (position < input.size()) {
    ++position;  // the ";"
    while (position < input.size() && is_http_whitespace(input[position])) ++position;
    std::u32string_view raw_name = collect_until(input, position, U";=");
    if (position < input.size()) {
      // Position stays on the semicolon, which the increment at the top of the loop then skips. A
      // name without "=" is ignored this way.
      if (input[position] == U';') continue;
      ++position;  // the "="
    }
    if (position >= input.size()) break;

    std::u32string value;
    if (input[position] == U'"') {
      value = collect_quoted_string(input, position);
      // Moves past anything between the closing quote and the next semicolon: a="x"yz;b=1 gives
      // a=x and b=1.
      collect_until(input, position, U";");
    } else {
      value = trim_trailing_whitespace(collect_until(input, position, U";"));
      if (value.empty()) continue;
    }
    // A rejected parameter never reaches seen_names, so a later valid one with the same name still
    // counts.
    if (raw_name.empty() || !all_token(raw_name) || !all_quoted_string_token(value)) continue;
    std::string name = ascii_lowercase(raw_name);
    // A set keeps a header with many parameters from costing quadratic time.
    if (seen_names.insert(name).second) mime.parameters.emplace_back(std::move(name), to_utf8(value));
  }
  return mime;
}

}  // namespace novra::web
