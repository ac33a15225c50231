#pragma once

// The run operation: sets the window shell up with the application context and runs the
// event loop on the calling thread (the main thread).

#include <memory>
#include <string>
#include <vector>

#include "context/app_context.h"
#include "platform/platform.h"
#include "shell/builder.h"
#include "web/error.h"

namespace novra::shell {

// Owns the platform, the builder and the context until the process ends. Does not come back
// when the loop runs: once the last window has closed the shell cleans up and the process
// exits with the loop's code (0). Comes back only when set-up fails before the loop starts.
// The arguments are kept, never interpreted.
[[nodiscard]] Error run(std::unique_ptr<platform::Platform> platform, ShellBuilder builder,
                        context::AppContext context, std::vector<std::string> arguments);

}  // namespace novra::shell
