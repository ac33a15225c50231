#pragma once

// Rules every window label meets: only letters, digits, "-", "/", ":" and "_", and unique
// among the windows of one run.

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::context {

bool is_valid_window_label(std::string_view label);

// Refuses a label with a character outside the allowed set.
std::expected<void, Error> check_window_label(std::string_view label);

// Refuses a label with another character, or one already used by an existing window.
std::expected<void, Error> check_new_window_label(std::string_view label,
                                                  std::span<const std::string> labels_in_use);

}  // namespace novra::context
