#pragma once

// The one rule for window labels: at least one character, and only letters, digits, "-",
// "/", ":" and "_"; unique among the windows of one run. The text form of a window record
// and the shell's window creation both check it here.

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::context {

// An empty label names no window (look-ups, events and permission entries address a window
// by its label), so it is refused like a label with a character outside the set.
bool is_valid_window_label(std::string_view label);

// Refuses a label that breaks the rule above.
std::expected<void, Error> check_window_label(std::string_view label);

// Refuses a label that breaks the rule, or one already used by an existing window.
std::expected<void, Error> check_new_window_label(std::string_view label,
                                                  std::span<const std::string> labels_in_use);

}  // namespace novra::context
