#include "shell/bridge/json_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace novra::shell {

std::string json_string_literal(std::string_view text, JsonOutput output) {
  // Most texts (command keys, labels, refusal texts) need no escaping at all: quoting them
  // directly spares a copy into a JSON value and the serializer.
  const bool plain =
      std::ranges::all_of(text, [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
  if (plain) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal.append(1, '"').append(text).append(1, '"');
    return literal;
  }
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', /*ensure_ascii=*/output == JsonOutput::ascii, nlohmann::json::error_handler_t::replace);
}

}  // namespace novra::shell
