#pragma once

// Constant texts joined at compile time, so that a name made of other names is written once.

#include <array>
#include <cstddef>
#include <string_view>

namespace novra::shell {

template <const std::string_view&... Parts>
struct JoinedText {
  static constexpr auto characters = [] {
    std::array<char, (Parts.size() + ... + 0)> joined{};
    std::size_t at = 0;
    for (const std::string_view part : {Parts...}) {
      for (const char c : part) joined[at++] = c;
    }
    return joined;
  }();
  static constexpr std::string_view value{characters.data(), characters.size()};
};

}  // namespace novra::shell
