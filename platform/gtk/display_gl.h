#pragma once

#include "shell/compositing_policy.h"

namespace novra::platform {

// The GL that GDK offers on the default display, found once per process by making a GL
// context on a small unmapped window and reading its renderer.
const shell::DisplayGl& display_gl();

}  // namespace novra::platform
