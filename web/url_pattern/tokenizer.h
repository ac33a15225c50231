#pragma once

// The URL Pattern standard's tokenizer: pattern text to tokens.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"

namespace novra::web::url_pattern_detail {

enum class TokenType {
  open,            // "{"
  close,           // "}"
  regexp,          // "(...)"
  name,            // ":name"
  character,       // any other code point
  escaped_char,    // "\x"
  other_modifier,  // "?" or "+"
  asterisk,        // "*"
  end,
  invalid_char,  // lenient tokenizing only
};

struct Token {
  TokenType type;
  std::size_t index;     // where the token starts in the input
  std::u32string value;  // the token's text without its syntax ("name" for ":name")
};

enum class TokenizePolicy { strict, lenient };

// Always ends with an end token. Strict policy fails where lenient policy makes an
// invalid-char token.
std::expected<std::vector<Token>, Error> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace novra::web::url_pattern_detail
