#pragma once

// Reads one window record from its JSON text form. Keys are written in lower camel case or,
// for keys of several words, in lower case with hyphens; unknown keys are skipped; a member
// given twice is an error. A key left out takes the member's default, null means absent.
// The program builds its windows from constants; this text form is the window record's
// specified interface, so only the tests and the fuzz target call it.

#include <expected>
#include <nlohmann/json.hpp>
#include <string_view>

#include "context/window_config.h"
#include "web/error.h"

namespace novra::context {

std::expected<WindowConfig, Error> window_config_from_json(const nlohmann::json& object);
std::expected<WindowConfig, Error> parse_window_config(std::string_view json_text);

}  // namespace novra::context
