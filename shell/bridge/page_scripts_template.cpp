/*
 * Builds the filled script left to right, copying the text up to the nearest placeholder, then its
 * value, and resuming after the placeholder in the template.
 */
#include "shell/bridge/page_scripts_template.h"

namespace novra::shell {

std::string fill_placeholders(std::string_view script,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string result;
  result.reserve(script.size());
  std::size_t position = 0;
  while (position < script.size()) {
    std::size_t earliest = std::string_view::npos;
    const std::pair<std::string_view, std::string_view>* match = nullptr;
    for (const auto& value : values) {
      const auto at = script.find(value.first, position);
      // An absent placeholder gives npos, which is never less, so match stays null once none
      // remain. On a tie the value listed first wins.
      if (at < earliest) {
        earliest = at;
        match = &value;
      }
    }
    if (match == nullptr) break;
    result.append(script.substr(position, earliest - position)).append(match->second);
    position = earliest + match->first.size();
  }
  if (position < script.size()) result.append(script.substr(position));
  return result;
}

}  // namespace novra::shell
