#pragma once

// The keyboard focus as the user moves it between the program's window and others.

#include <string>

#include "platform/windows/windows_api.h"
#include "tests/win32/standin/engine_log.h"

namespace standin {

// The user brings the window back after it lost the focus to another window: by activating it
// (a click on its frame, after another window of the program, such as a popup, was active), by
// restoring it from the taskbar after it was minimised and another program came to the front,
// or from another program through the task switcher (Alt+Tab). host is the program's window, engine_window
// the engine's own inside it. Logs where the keyboard focus was before and is afterwards.
void bring_back(const std::string& how, HWND host, HWND engine_window, json& record);

}  // namespace standin
