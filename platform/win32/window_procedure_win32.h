#pragma once

// The window procedure of a window whose owner object is handed over as the creation
// parameter: it keeps the window's handle in the owner and passes every message on to the
// owner's handle(message, wparam, lparam). Owner grants it access as a friend.

#include <exception>
#include <string>

#include "platform/windows/windows_api.h"
#include "process/fatal_stop.h"

namespace novra::platform::win32 {

template <class Owner>
LRESULT CALLBACK owned_window_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    owner->window_ = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(handle, message, wparam, lparam);
  // A C callback: nothing may escape it.
  try {
    return owner->handle(message, wparam, lparam);
  } catch (const std::exception& failure) {
    fatal_stop(std::string("uncaught exception: ") + failure.what());
  } catch (...) {
    fatal_stop("uncaught exception of unknown type");
  }
}

}  // namespace novra::platform::win32
