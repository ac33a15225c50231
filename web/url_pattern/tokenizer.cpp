/*
 * Splits a pattern string into tokens, ending with an empty end token. index_ marks where the
 * current token starts, and next_index_ runs ahead of it while name and regexp look for the end of
 * theirs. add_token is the one place that moves index_ on, so each step must reach it or return an
 * error. The policy decides in tokenizing_error whether malformed text ends the run or becomes an
 * invalid_char token.
 */
#include "web/url_pattern/tokenizer.h"

#include "web/url_pattern/text.h"

namespace novra::web::url_pattern_detail {
namespace {

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, Error> run() {
    while (index_ < input_.size()) {
      if (auto step = next_token(); !step) return std::unexpected(step.error());
    }
    add_token(TokenType::end, index_, index_, 0);
    // Moves the tokens out, so a Tokenizer serves one run.
    return std::move(tokens_);
  }

 private:
  std::expected<void, Error> next_token() {
    seek_and_get_next_code_point(index_);
    switch (code_point_) {
      case U'*':
        add_default_token(TokenType::asterisk);
        return {};
      case U'+':
      case U'?':
        add_default_token(TokenType::other_modifier);
        return {};
      case U'\\': {
        if (index_ == input_.size() - 1) return tokenizing_error(next_index_, index_, "a trailing \"\\\"");
        const std::size_t escaped_index = next_index_;
        get_next_code_point();
        // The value leaves out the backslash: for "\*" at 0, escaped_index is 1 and next_index_ is
        // 2, so the token holds "*".
        add_token(TokenType::escaped_char, next_index_, escaped_index, next_index_ - escaped_index);
        return {};
      }
      case U'{':
        add_default_token(TokenType::open);
        return {};
      case U'}':
        add_default_token(TokenType::close);
        return {};
      case U':':
        return name();
      case U'(':
        return regexp();
      default:
        add_default_token(TokenType::character);
        return {};
    }
  }

  std::expected<void, Error> name() {
    std::size_t name_position = next_index_;
    const std::size_t name_start = name_position;
    while (name_position < input_.size()) {
      seek_and_get_next_code_point(name_position);
      // The code point that ends the name is already read, but name_position stays on it, so it
      // starts the next token. For ":id/" the name runs from 1 to 3, the value is "id" and
      // scanning resumes at "/".
      if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
      name_position = next_index_;
    }
    if (name_position <= name_start) return tokenizing_error(name_start, index_, "a \":\" without a name");
    add_token(TokenType::name, name_position, name_start, name_position - name_start);
    return {};
  }

  std::expected<void, Error> regexp() {
    // Counts the opening parenthesis already read. In "(a(?:b))" depth goes 1, 2, 1, 0, and the
    // group ends at the last ")".
    std::size_t depth = 1;
    std::size_t regexp_position = next_index_;
    const std::size_t regexp_start = regexp_position;
    while (regexp_position < input_.size()) {
      seek_and_get_next_code_point(regexp_position);
      if (code_point_ > 0x7F)
        return tokenizing_error(regexp_start, index_, "a non-ASCII code point in a group");
      if (regexp_position == regexp_start && code_point_ == U'?') {
        return tokenizing_error(regexp_start, index_, "a group that starts with \"?\"");
      }
      if (code_point_ == U'\\') {
        if (regexp_position == input_.size() - 1)
          return tokenizing_error(regexp_start, index_, "an unfinished group");
        get_next_code_point();
        if (code_point_ > 0x7F)
          return tokenizing_error(regexp_start, index_, "a non-ASCII code point in a group");
        // Skips the parenthesis checks below, so an escaped "\)" or "\(" does not change the
        // depth.
        regexp_position = next_index_;
        continue;
      }
      if (code_point_ == U')') {
        if (--depth == 0) {
          regexp_position = next_index_;
          break;
        }
      } else if (code_point_ == U'(') {
        ++depth;
        if (regexp_position == input_.size() - 1)
          return tokenizing_error(regexp_start, index_, "an unfinished group");
        const std::size_t temporary_position = next_index_;
        get_next_code_point();
        // Only non-capturing and lookaround groups may nest: capturing ones would shift the
        // pattern's own group numbers.
        if (code_point_ != U'?')
          return tokenizing_error(regexp_start, index_, "a capturing group inside a group");
        // Undoes the look ahead, so the "?" is read again as an ordinary character in the next
        // round.
        next_index_ = temporary_position;
      }
      regexp_position = next_index_;
    }
    if (depth != 0) return tokenizing_error(regexp_start, index_, "an unbalanced group");
    // regexp_position is one past the closing parenthesis, which the extra 1 removes. For "(\d+)"
    // at 0, start is 1 and position is 5, so the length is 3.
    const std::size_t regexp_length = regexp_position - regexp_start - 1;
    if (regexp_length == 0) return tokenizing_error(regexp_start, index_, "an empty group");
    add_token(TokenType::regexp, regexp_position, regexp_start, regexp_length);
    return {};
  }

  // The lenient policy, used to split a constructor string, keeps going where the strict one
  // (used on each component) stops.
  std::expected<void, Error> tokenizing_error(std::size_t next_position, std::size_t value_position,
                                              const char* what) {
    if (policy_ == TokenizePolicy::strict) {
      return std::unexpected(Error{std::string("invalid URL pattern: ") + what + " at offset " +
                                   std::to_string(value_position)});
    }
    // The callers pass a resume point just after the offending opener. In lenient mode "(ab"
    // therefore gives an invalid_char holding "(", and "a" and "b" are scanned again as
    // characters.
    add_token(TokenType::invalid_char, next_position, value_position, next_position - value_position);
    return {};
  }

  // Does no bounds check; callers make sure that next_index_ is below the input size.
  void get_next_code_point() { code_point_ = input_[next_index_++]; }
  void seek_and_get_next_code_point(std::size_t index) {
    next_index_ = index;
    get_next_code_point();
  }

  void add_default_token(TokenType type) { add_token(type, next_index_, index_, next_index_ - index_); }
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                 std::size_t value_length) {
    // The token must be stored before index_ moves: its index is where the construct began,
    // including a ":" or "(" that the value omits. The value is a copy, so tokens do not depend on
    // the input staying alive.
    tokens_.push_back(Token{type, index_, std::u32string(input_.substr(value_position, value_length))});
    index_ = next_position;
  }

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

}  // namespace

// https://urlpattern.spec.whatwg.org/#tokenize
std::expected<std::vector<Token>, Error> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace novra::web::url_pattern_detail
