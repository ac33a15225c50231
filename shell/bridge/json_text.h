#pragma once

// Text as a JSON string literal, for replies, log lines and scripts built around page input.

#include <string>
#include <string_view>

namespace novra::shell {

enum class JsonOutput {
  ascii,  // everything outside printable ASCII escaped (safe inside a script and a log line)
  utf8,   // only what JSON requires escaped
};

// Invalid UTF-8 becomes U+FFFD, so no input can make this fail.
std::string json_string_literal(std::string_view text, JsonOutput output = JsonOutput::ascii);

}  // namespace novra::shell
