#pragma once

#include <webkit2/webkit2.h>

#include "shell/compositing_policy.h"

namespace novra::platform {

// The GL that GDK offers on the default display, found once per process by making a GL
// context on a small unmapped window and reading its renderer.
const shell::DisplayGl& display_gl();

// Left as the engine has it where the display offers a GPU's GL; drawn without the compositor
// where GL runs on the processor (shell/compositing_policy.cpp says why, with the figures). Pages
// keep WebGL, video and CSS animation either way. Every web view of the program, popups too.
void apply_compositing_policy(WebKitSettings* settings);

}  // namespace novra::platform
