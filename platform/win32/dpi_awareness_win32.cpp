/*
 * Looks up the DPI-awareness setters at run time, newest first, and uses the first one the system
 * exports, so the program still loads where the newer ones are missing.
 */
#include "platform/win32/dpi_awareness_win32.h"

#include <mutex>

#include "platform/win32/system_function_win32.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {
namespace {

using SetContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using SetAwarenessFunction = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
using SetAwareFunction = BOOL(WINAPI*)();

void set_awareness() {
  if (const auto set_context =
          find_system_function<SetContextFunction>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
    if (GetLastError() == ERROR_ACCESS_DENIED) return;  // set before, by the system or a manifest
    // Any other refusal, as from a system that knows this function but not version 2, falls back
    // to the older context.
    set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    return;
  }
  if (const auto set_awareness =
          find_system_function<SetAwarenessFunction>(L"shcore.dll", "SetProcessDpiAwareness")) {
    set_awareness(PROCESS_PER_MONITOR_DPI_AWARE);
    return;
  }
  if (const auto set_aware = find_system_function<SetAwareFunction>(L"user32.dll", "SetProcessDPIAware"))
    set_aware();
}

}  // namespace

void make_process_dpi_aware() {
  static std::once_flag once;
  // A second thread calling meanwhile waits here until the first has finished.
  std::call_once(once, set_awareness);
}

}  // namespace novra::platform::win32
