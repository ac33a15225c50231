#pragma once

// Filling the placeholders of a page-script template.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace novra::shell {

// Replaces each placeholder with its text in one pass over the template, so a value that
// happens to hold a placeholder's name is left as it is.
std::string fill_placeholders(std::string_view script,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace novra::shell
