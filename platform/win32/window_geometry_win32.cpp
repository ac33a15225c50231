/*
 * Converts logical sizes and positions into physical pixels. A scale comes from the window, else
 * from its monitor, else from the whole system, each step taken when the one before is missing or
 * fails. The functions keep no state but the looked-up system function pointers, each resolved
 * once on first use.
 */
#include "platform/win32/window_geometry_win32.h"

#include <cmath>

#include "platform/win32/system_function_win32.h"

namespace novra::platform::win32 {
namespace {

// Per-monitor scaling functions exist from Windows 8.1 and 10; without them, the system scale.
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Gives 96, the unscaled value, when there is no screen context or it reports nothing, so the
// result is never zero.
UINT system_dpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLogicalDpi;
}

// At 144 dpi a logical 800 becomes 800 * 144 / 96 = 1200; halves round away from zero.
LONG physical(double logical, UINT dpi) {
  return static_cast<LONG>(std::lround(logical * static_cast<double>(dpi) / kLogicalDpi));
}

}  // namespace

// The primary monitor's top-left corner is the origin of the virtual screen, so the point (0, 0)
// lies on it.
HMONITOR primary_monitor() {
  return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

UINT monitor_dpi(HMONITOR monitor) {
  static const auto get_dpi_for_monitor =
      find_system_function<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (get_dpi_for_monitor != nullptr &&
      SUCCEEDED(get_dpi_for_monitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x > 0)
    return dpi_x;
  return system_dpi();
}

// A zero answer means the handle was not valid for the query; the monitor's scale then stands in.
UINT window_dpi(HWND window) {
  static const auto get_dpi_for_window =
      find_system_function<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  if (get_dpi_for_window != nullptr) {
    if (const UINT dpi = get_dpi_for_window(window); dpi > 0) return dpi;
  }
  return monitor_dpi(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

SIZE outer_size_for_client(double width, double height, UINT dpi, DWORD style, DWORD extended_style) {
  static const auto adjust_for_dpi =
      find_system_function<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT rectangle{0, 0, physical(width, dpi), physical(height, dpi)};
  // The rectangle starts at (0, 0) and grows outwards, so left and top can turn negative: a client
  // width of 1200 with 8 pixels of frame per side runs from -8 to 1208, an outer width of 1216.
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&rectangle, style, FALSE, extended_style, dpi))
    AdjustWindowRectEx(&rectangle, style, FALSE, extended_style);
  return SIZE{rectangle.right - rectangle.left, rectangle.bottom - rectangle.top};
}

POINT centred_on_work_area(SIZE outer, HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return POINT{0, 0};
  const RECT& work = info.rcWork;
  // The work area need not start at zero: with left 60, right 1920 and a width of 1200 the corner
  // is 60 + 660 / 2 = 390.
  return POINT{work.left + (work.right - work.left - outer.cx) / 2,
               work.top + (work.bottom - work.top - outer.cy) / 2};
}

}  // namespace novra::platform::win32
