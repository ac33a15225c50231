/*
 * Puts a value into a text at its first "{}"; a text without one comes back unchanged.
 */
#include "shell/bridge/text.h"

namespace novra::shell {

std::string fill_braces(std::string_view text, std::string_view value) {
  const auto at = text.find("{}");
  if (at == std::string_view::npos) return std::string(text);
  std::string result;
  result.reserve(text.size() + value.size());
  result.append(text.substr(0, at)).append(value).append(text.substr(at + 2));
  return result;
}

}  // namespace novra::shell
