#pragma once

// What the shell's set-up reads of the application context, as plain values.

#include <expected>
#include <string>

#include "context/app_context.h"
#include "context/config.h"
#include "shell/shell_config.h"
#include "web/error.h"

namespace novra::shell {

// The address a window first loads: an external or custom-scheme URL unchanged; the app path
// "index.html" the base address itself; any other app path joined to the base address. The
// base is the front-end source when that is a URL, else the own origin.
std::expected<std::string, Error> first_address(const context::WindowConfig& window,
                                                const context::BuildConfig& build);

// A window record as set-up reads it; fails only when its address cannot be resolved.
std::expected<WindowSetup, Error> window_setup_from(const context::WindowConfig& window,
                                                    const context::BuildConfig& build);

// The whole of it; the icon pixels are referred to, not copied.
std::expected<ShellConfig, Error> shell_config_from(const context::AppContext& context);

}  // namespace novra::shell
