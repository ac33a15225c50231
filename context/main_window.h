#pragma once

#include "context/window_config.h"

namespace novra::context {

// The address of the local wallet service, the main window's first page.
inline constexpr char kWalletServiceAddress[] = "http://localhost:8081/";

// The record of the program's one window. A constant that fails to parse is a fatal stop.
WindowConfig build_main_window_config();

}  // namespace novra::context
