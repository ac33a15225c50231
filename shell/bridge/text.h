#pragma once

// The bridge's fixed texts carry one "{}" where a value goes.

#include <string>
#include <string_view>

namespace novra::shell {

// The text with its first "{}" replaced by value.
std::string fill_braces(std::string_view text, std::string_view value);

}  // namespace novra::shell
