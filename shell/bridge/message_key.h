#pragma once

// The invoke-key member of a bridge message, read before the message is built into a value:
// a call without the run's key is turned away for the cost of one pass over its text. The pass
// checks the whole text's JSON syntax, with a fixed nesting budget, and keeps nothing of it but
// the first bytes of the key.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::shell {

// Deeper messages are refused before anything is built for them.
inline constexpr std::size_t kMaxMessageDepth = 512;

struct MessageKey {
  enum class Kind { absent, not_text, text };
  Kind kind = Kind::absent;
  // The key's first kHeadLimit bytes (UTF-8, escapes decoded) and its whole length in bytes.
  static constexpr std::size_t kHeadLimit = 64;
  std::string head;
  std::size_t size = 0;
};

// The top-level object's invoke-key member (the last one, as the full parse keeps the last);
// an error text when the message is not a JSON object or nests deeper than kMaxMessageDepth.
std::expected<MessageKey, Error> read_message_key(std::string_view json);

}  // namespace novra::shell
