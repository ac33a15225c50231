#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace novra::platform {

// The dialog's text as Pango markup: the text escaped, with every occurrence of the link
// address turned into a link to it.
std::string error_dialog_markup(const ErrorDialog& dialog);

// Shows the dialog modally, without an owner window, until the user dismisses it (OK, Esc
// or the close button). Clicking the link calls open_link and leaves the dialog open.
void run_error_dialog(const ErrorDialog& dialog, const std::function<void(std::string_view)>& open_link);

}  // namespace novra::platform
