#pragma once

// Logical sizes to physical window rectangles at a monitor's scale.

#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

inline constexpr UINT kLogicalDpi = 96;

HMONITOR primary_monitor();
UINT monitor_dpi(HMONITOR monitor);
UINT window_dpi(HWND window);

// The outer size of a window whose inner area is width × height logical pixels at dpi.
SIZE outer_size_for_client(double width, double height, UINT dpi, DWORD style, DWORD extended_style);

// The top-left corner that centres a window of outer size on the monitor's work area.
POINT centred_on_work_area(SIZE outer, HMONITOR monitor);

}  // namespace novra::platform::win32
