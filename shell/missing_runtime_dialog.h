#pragma once

#include <string_view>

#include "platform/platform.h"

namespace novra::shell {

// The dialog shown when no web engine is installed for this user.
platform::ErrorDialog missing_runtime_dialog(std::string_view engine_name, std::string_view download_address);

}  // namespace novra::shell
