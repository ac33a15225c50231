/*
 * Scans a pattern once from left to right, rewriting nothing, and stops at the first construct it
 * rejects. run looks at the byte at i_ and either consumes it or hands over to a helper, which
 * moves i_ past the construct or returns an error. in_class_ switches between the rules inside and
 * outside square brackets. Matters that need the whole pattern, such as balanced parentheses, are
 * not tracked here and are left to the PCRE2 compile.
 */
#include "web/url_pattern/regex_syntax.h"

#include <string>

#include "web/ascii.h"

namespace novra::web::url_pattern_detail {
namespace {

bool is_one_of(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}

constexpr std::string_view kSyntaxCharacters = "^$\\.*+?()[]{}|/";

class Checker {
 public:
  explicit Checker(std::string_view pattern) : p_(pattern) {}

  std::expected<void, Error> run() {
    while (i_ < p_.size()) {
      const char c = p_[i_];
      if (in_class_) {
        if (auto step = class_character(c); !step) return step;
        continue;
      }
      bool quantifier = false;
      switch (c) {
        case '\\':
          if (auto step = escape(false); !step) return step;
          continue;
        case '[':
          in_class_ = true;
          ++i_;
          // Skips the negation sign so it cannot pair with a following "^": in "[^^a]" the two
          // would otherwise look like a doubled punctuator and be refused.
          if (at('^')) ++i_;
          continue;
        case '(':
          if (auto step = group_open(); !step) return step;
          continue;
        case '{':
          // On success i_ is already past the closing brace, so the suffix checks below see what
          // follows it.
          if (!braced_quantifier()) return fail("a lone \"{\"");
          quantifier = true;
          break;
        case '}':
          return fail("a lone \"}\"");
        case ']':
          return fail("a lone \"]\"");
        case '*':
        case '+':
        case '?':
          ++i_;
          quantifier = true;
          break;
        default:
          ++i_;
          break;
      }
      if (quantifier) {
        if (at('?')) ++i_;  // lazy, as in ECMAScript
        // Tested after the lazy mark, so both "a++" and "a+?+" are refused.
        if (at('+')) return fail("a possessive quantifier");
      }
    }
    if (in_class_) return fail("an unclosed class");
    return {};
  }

 private:
  std::expected<void, Error> class_character(char c) {
    // Closes the class even directly after "[" or "[^", so "[]" is an empty class, in line with
    // PCRE2_ALLOW_EMPTY_CLASS in compile.
    if (c == ']') {
      in_class_ = false;
      ++i_;
      return {};
    }
    if (c == '\\') return escape(true);
    // Also keeps out POSIX classes such as "[[:alpha:]]".
    if (c == '[') return fail("a nested class or class set operation");
    if (is_one_of(c, "(){}/|")) return fail("a class syntax character that needs escaping");
    // Doubled punctuators are the set operations and reserved syntax of "v" classes.
    if (i_ + 1 < p_.size() && p_[i_ + 1] == c && is_one_of(c, "&!#$%*+,.:;<=>?@^`~-")) {
      return fail("a class set operation");
    }
    ++i_;
    return {};
  }

  std::expected<void, Error> escape(bool in_class) {
    if (i_ + 1 >= p_.size()) return fail(R"(a trailing "\")");
    const char c = p_[i_ + 1];
    // Moves past the backslash and its letter before judging them, so the later errors report the
    // offset after both: "\q" at the start gives offset 2.
    i_ += 2;
    if (is_one_of(c, kSyntaxCharacters) || is_one_of(c, "fnrtvdDsSwW")) return {};
    // "\0" stands alone; with a digit after it, as in "\01", PCRE2 would read an octal number.
    if (c == '0') return is_ascii_digit(peek()) ? fail("an octal escape") : std::expected<void, Error>{};
    if (c == 'c') {
      if (!is_ascii_alpha(peek())) return fail("an invalid control escape");
      ++i_;
      return {};
    }
    if (c == 'x') {
      if (!is_ascii_hex_digit(peek()) || !is_ascii_hex_digit(peek(1)))
        return fail(R"(an invalid "\x" escape)");
      i_ += 2;
      return {};
    }
    if (c == 'u') return unicode_escape();
    if (c == 'p' || c == 'P') {
      if (!at('{')) return fail("an invalid property escape");
      const auto close = p_.find('}', i_);
      if (close == std::string_view::npos) return fail("an unclosed property escape");
      // The restricted alphabet lets "\p{Script=Greek}" through but stops PCRE2 forms such as
      // "\p{^Lu}". Whether the property exists is left to PCRE2.
      for (std::size_t k = i_ + 1; k < close; ++k) {
        if (!is_ascii_alphanumeric(p_[k]) && p_[k] != '_' && p_[k] != '=')
          return fail("an invalid property name");
      }
      i_ = close + 1;
      return {};
    }
    if (in_class) {
      // Inside a class "\b" means backspace; outside it is a word boundary, accepted further down
      // together with "\B".
      if (c == 'b' || c == '-' || is_one_of(c, "&!#%,:;<=>@`~")) return {};
      return fail("an invalid escape in a class");
    }
    if (c == 'b' || c == 'B') return {};
    if (c >= '1' && c <= '9') {
      while (is_ascii_digit(peek())) ++i_;
      return {};
    }
    if (c == 'k') {
      // Only the angle bracket form passes; PCRE2 also knows "\k{name}" and "\k'name'".
      if (!at('<')) return fail("an invalid named back reference");
      const auto close = p_.find('>', i_);
      if (close == std::string_view::npos || close == i_ + 1) return fail("an invalid named back reference");
      i_ = close + 1;
      return {};
    }
    return fail(std::string("the escape \"\\") + c + "\"");
  }

  std::expected<void, Error> unicode_escape() {
    if (at('{')) {
      std::size_t k = i_ + 1;
      while (k < p_.size() && is_ascii_hex_digit(p_[k])) ++k;
      if (k == i_ + 1 || k >= p_.size() || p_[k] != '}' || k - i_ - 1 > 6)
        return fail(R"(an invalid "\u{}" escape)");
      i_ = k + 1;
      return {};
    }
    for (std::size_t k = 0; k < 4; ++k) {
      if (!is_ascii_hex_digit(peek(k))) return fail(R"(an invalid "\u" escape)");
    }
    i_ += 4;
    return {};
  }

  // Consumes only the opening, such as "(" or "(?:". The body goes back through run, where ")" is
  // an ordinary character.
  std::expected<void, Error> group_open() {
    ++i_;
    if (at('*')) return fail("a verb or a quantifier without an atom");
    if (!at('?')) return {};
    ++i_;
    if (at(':') || at('=') || at('!')) {
      ++i_;
      return {};
    }
    if (at('<')) {
      ++i_;
      // Lookbehind must be told apart before the name scan, since both begin with "(?<".
      if (at('=') || at('!')) {
        ++i_;
        return {};
      }
      std::size_t k = i_;
      while (k < p_.size() && (is_ascii_alphanumeric(p_[k]) || p_[k] == '_' || p_[k] == '$')) ++k;
      if (k == i_ || k >= p_.size() || p_[k] != '>' || is_ascii_digit(p_[i_]))
        return fail("an invalid group name");
      i_ = k + 1;
      return {};
    }
    // Modifier groups such as "(?i:...)" and "(?-i:...)".
    std::size_t k = i_;
    while (k < p_.size() && is_one_of(p_[k], "ims")) ++k;
    if (k < p_.size() && p_[k] == '-') {
      ++k;
      while (k < p_.size() && is_one_of(p_[k], "ims")) ++k;
    }
    // The colon is required, so PCRE2's "(?i)", which changes options for the rest of the
    // enclosing group, is refused.
    if (k > i_ && k < p_.size() && p_[k] == ':') {
      i_ = k + 1;
      return {};
    }
    return fail("a group syntax ECMAScript does not have");
  }

  // "{n}", "{n,}" or "{n,m}"; consumes it.
  bool braced_quantifier() {
    std::size_t k = i_ + 1;
    const std::size_t first = k;
    while (k < p_.size() && is_ascii_digit(p_[k])) ++k;
    // A count must come first, so "{,3}" is not a quantifier. Returning false leaves i_ on the
    // brace, which is the offset the caller reports.
    if (k == first) return false;
    if (k < p_.size() && p_[k] == ',') {
      ++k;
      while (k < p_.size() && is_ascii_digit(p_[k])) ++k;
    }
    if (k >= p_.size() || p_[k] != '}') return false;
    i_ = k + 1;
    return true;
  }

  bool at(char c) const { return i_ < p_.size() && p_[i_] == c; }
  // Past the end this yields a NUL, which is no digit or letter, so callers can test characters
  // without checking bounds.
  char peek(std::size_t ahead = 0) const { return i_ + ahead < p_.size() ? p_[i_ + ahead] : '\0'; }

  // The offset is in bytes of the UTF-8 pattern, not in code points.
  std::expected<void, Error> fail(const std::string& what) const {
    return std::unexpected(
        Error{"unsupported regular expression in URL pattern: " + what + " at offset " + std::to_string(i_)});
  }

  std::string_view p_;
  std::size_t i_ = 0;
  bool in_class_ = false;
};

}  // namespace

std::expected<void, Error> check_ecmascript_regexp(std::string_view pattern) {
  return Checker(pattern).run();
}

}  // namespace novra::web::url_pattern_detail
