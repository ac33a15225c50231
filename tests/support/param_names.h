#pragma once

// Names for the cases of a parameterised test, made from a text of the case (its name, its
// input): the same every build and readable in the test list, where GoogleTest would otherwise
// show the case's bytes.

#include <string>
#include <string_view>

namespace novra::test_support {

// Letters and digits kept; every run of other characters one '_', none at either end.
inline std::string param_name(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  return name.empty() ? "empty" : name;
}

}  // namespace novra::test_support
