#pragma once

// The runtime search's view of this Windows: the registry (the installers' 32-bit view and the
// policies), the process environment, files and their version resources, and who the running
// program is.

#include "platform/win32/webview2/runtime_search.h"

namespace novra::platform::win32 {

const webview2::RuntimeSystem& runtime_system();

// The running program as the search names it: its folder, its application identifier when it
// set one, its file name, and the architecture it was built for.
webview2::SearchContext running_program_context();

}  // namespace novra::platform::win32
