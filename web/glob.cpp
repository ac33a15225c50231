#include "web/glob.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "web/utf8.h"

namespace novra::web {
namespace {

// A byte that is not part of valid UTF-8 stands for itself, above the code point range, so it
// matches only the same byte.
constexpr char32_t kStrayByteBase = 0x110000;

// The code point at text[index], or the stray byte there, advancing index past it.
char32_t next_character(std::string_view text, std::size_t& index) {
  if (auto code_point = next_utf8_code_point(text, index)) return *code_point;
  return kStrayByteBase + static_cast<std::uint8_t>(text[index++]);
}

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> characters;
  characters.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) characters.push_back(next_character(text, index));
  return characters;
}

struct Range {
  char32_t first, last;
};

struct Token {
  enum class Kind { kLiteral, kAnyRun, kAnyOne, kClass } kind;
  char32_t literal = 0;
  bool negated = false;
  std::vector<Range> ranges = {};

  bool matches(char32_t c) const {
    if (kind == Kind::kLiteral) return c == literal;
    if (kind == Kind::kAnyOne) return true;
    bool in_class = false;
    for (const Range& range : ranges) in_class = in_class || (range.first <= c && c <= range.last);
    return in_class != negated;
  }
};

struct ClassParse {
  Token token;
  std::size_t end;  // index just past the closing "]"
};

// Reads the class opening at pattern[open]; nothing when it has no closing "]".
std::optional<ClassParse> parse_class(const std::vector<char32_t>& pattern, std::size_t open) {
  ClassParse parsed{Token{Token::Kind::kClass, 0, false, {}}, 0};
  std::size_t i = open + 1;
  if (i < pattern.size() && (pattern[i] == U'!' || pattern[i] == U'^')) {
    parsed.token.negated = true;
    ++i;
  }
  bool first = true;
  // Reads one member character, honouring "\" escapes; nothing at the end of the pattern.
  auto member = [&](std::size_t& at) -> std::optional<char32_t> {
    if (at < pattern.size() && pattern[at] == U'\\') ++at;
    if (at >= pattern.size()) return std::nullopt;
    return pattern[at++];
  };
  while (i < pattern.size()) {
    if (pattern[i] == U']' && !first) {
      parsed.end = i + 1;
      return parsed;
    }
    first = false;
    auto low = member(i);
    if (!low) return std::nullopt;
    char32_t high = *low;
    // "a-z" is a range; a "-" before the closing "]" is itself a member.
    if (i + 1 < pattern.size() && pattern[i] == U'-' && pattern[i + 1] != U']') {
      ++i;
      auto last = member(i);
      if (!last) return std::nullopt;
      high = *last;
    }
    parsed.token.ranges.push_back({*low, high});
  }
  return std::nullopt;
}

std::vector<Token> compile(const std::vector<char32_t>& pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size();) {
    char32_t c = pattern[i];
    if (c == U'*') {
      // A run of stars means no more than one.
      if (tokens.empty() || tokens.back().kind != Token::Kind::kAnyRun)
        tokens.push_back({Token::Kind::kAnyRun});
      ++i;
    } else if (c == U'?') {
      tokens.push_back({Token::Kind::kAnyOne});
      ++i;
    } else if (c == U'[') {
      if (auto parsed = parse_class(pattern, i)) {
        tokens.push_back(std::move(parsed->token));
        i = parsed->end;
      } else {
        tokens.push_back({Token::Kind::kLiteral, U'['});
        ++i;
      }
    } else if (c == U'\\' && i + 1 < pattern.size()) {
      tokens.push_back({Token::Kind::kLiteral, pattern[i + 1]});
      i += 2;
    } else {
      tokens.push_back({Token::Kind::kLiteral, c});
      ++i;
    }
  }
  return tokens;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  const std::vector<Token> tokens = compile(decode(pattern));
  const std::vector<char32_t> characters = decode(text);

  // Classic wildcard matching: on a mismatch, let the latest "*" take one more character.
  // Earlier stars never need to be revisited, so this is O(pattern × text) at worst.
  std::size_t t = 0, c = 0;
  std::optional<std::size_t> star_token, star_character;
  while (c < characters.size()) {
    if (t < tokens.size() && tokens[t].kind == Token::Kind::kAnyRun) {
      star_token = t++;
      star_character = c;
    } else if (t < tokens.size() && tokens[t].matches(characters[c])) {
      ++t;
      ++c;
    } else if (star_token) {
      t = *star_token + 1;
      c = ++*star_character;
    } else {
      return false;
    }
  }
  while (t < tokens.size() && tokens[t].kind == Token::Kind::kAnyRun) ++t;
  return t == tokens.size();
}

}  // namespace novra::web
