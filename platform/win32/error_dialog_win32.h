#pragma once

#include <string_view>

#include "platform/platform.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

// The task dialog for an error: no owner, the error icon, one OK button, the link address
// clickable in the text, closable by Esc or the title-bar button. Returns when dismissed.
void show_task_dialog(const ErrorDialog& dialog);

// A question over owner with the warning icon and two buttons, the first the default; true
// when the user chose it. Returns when answered.
bool ask_task_dialog(HWND owner, std::string_view heading, std::string_view text, std::string_view accept,
                     std::string_view decline);

// Opens an http or https address with the system's default action for it, shown normally.
// Anything else is not opened: "open" on an arbitrary text could start a program.
void open_web_address(std::string_view address);

}  // namespace novra::platform::win32
