#include "platform/win32/window_win32.h"

#include <cmath>
#include <optional>

#include "platform/win32/engine_binding_win32.h"
#include "platform/win32/window_geometry_win32.h"
#include "platform/windows/text_windows.h"
#include "process/os_error.h"

namespace novra::platform::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"NovraWindow";

// A borderless or full-screen window is a pop-up, and keeps a sizing frame only when it is
// resizable and not full-screen. WS_VISIBLE is left out, so creation does not show the window. A
// maximise box needs resizable as well as maximizable.
DWORD window_style(const WindowSpec& spec) {
  if (!spec.decorations || spec.fullscreen)
    return WS_POPUP | (spec.resizable && !spec.fullscreen ? WS_THICKFRAME : 0);
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  if (spec.resizable) style |= WS_THICKFRAME;
  if (spec.resizable && spec.maximizable) style |= WS_MAXIMIZEBOX;
  if (spec.minimizable) style |= WS_MINIMIZEBOX;
  return style;
}

DWORD window_extended_style(const WindowSpec& spec) {
  DWORD style = 0;
  if (spec.always_on_top) style |= WS_EX_TOPMOST;
  if (!spec.focusable) style |= WS_EX_NOACTIVATE;
  return style;
}

// How the window first appears: maximised, or without taking the focus when the record asks.
int show_command(const WindowSpec& spec) {
  // A full-screen window already covers its monitor, so the maximised state is ignored for it.
  if (spec.maximized && !spec.fullscreen) return SW_SHOWMAXIMIZED;
  if (!spec.focus || !spec.focusable) return SW_SHOWNOACTIVATE;
  return SW_SHOWNORMAL;
}

// Negative positions are valid, for monitors left of or above the primary one: -100 at 120 dpi
// becomes -125.
LONG physical_position(double logical, UINT dpi) {
  return static_cast<LONG>(std::lround(logical * static_cast<double>(dpi) / kLogicalDpi));
}

// An absent value passes. The bound also rejects values whose scaled result might not fit a LONG,
// and isfinite rejects NaN and infinities.
bool usable(std::optional<double> value) {
  return !value || (std::isfinite(*value) && std::abs(*value) < 1e7);
}

std::expected<void, Error> register_window_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one in place of a real brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  // Each window registers the class again; from the second one on, the "already exists" error
  // counts as success.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return std::unexpected(Error{"registering the window class failed: " +
                                 process::describe_os_error(static_cast<int>(GetLastError()))});
  return {};
}

}  // namespace

std::expected<std::unique_ptr<Win32Window>, Error> Win32Window::create(WindowSpec params) {
  if (auto registered = register_window_class(owned_window_procedure<Win32Window>); !registered)
    return std::unexpected(std::move(registered.error()));
  auto title = to_wide(params.title);
  if (!title) return std::unexpected(Error{"the window title is not UTF-8"});
  OwnedIcon icon;
  if (params.icon) {
    auto made = make_icon(*params.icon);
    if (!made) return std::unexpected(std::move(made.error()));
    icon = std::move(*made);
  }

  for (const auto value : {std::optional(params.width), std::optional(params.height), params.min_width,
                           params.min_height, params.max_width, params.max_height, params.x, params.y}) {
    if (!usable(value)) return std::unexpected(Error{"the window's size or position is not usable"});
  }

  const DWORD style = window_style(params);
  const DWORD extended_style = window_extended_style(params);
  const HMONITOR monitor = primary_monitor();
  const UINT dpi = monitor_dpi(monitor);
  SIZE outer = outer_size_for_client(params.width, params.height, dpi, style, extended_style);
  POINT corner{CW_USEDEFAULT, CW_USEDEFAULT};
  if (params.fullscreen) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
      corner = POINT{info.rcMonitor.left, info.rcMonitor.top};
      outer = SIZE{info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top};
    }
  } else if (params.x && params.y) {
    corner = POINT{physical_position(*params.x, dpi), physical_position(*params.y, dpi)};
  } else if (params.center) {
    corner = centred_on_work_area(outer, monitor);
  }

  auto window = std::unique_ptr<Win32Window>(new Win32Window(std::move(params), std::move(icon)));
  window->style_ = style;
  window->extended_style_ = extended_style;
  // WM_NCCREATE ties the handle to the object, so messages sent during creation reach it.
  const HWND handle =
      CreateWindowExW(extended_style, kWindowClass, title->c_str(), style, corner.x, corner.y, outer.cx,
                      outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), window.get());
  if (handle == nullptr)
    return std::unexpected(
        Error{"creating the window failed: " + process::describe_os_error(static_cast<int>(GetLastError()))});
  if (window->icon_.get() != nullptr) {
    SendMessageW(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window->icon_.get()));
    SendMessageW(handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window->icon_.get()));
  }
  if (!window->spec_.closable)
    EnableMenuItem(GetSystemMenu(handle, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  return window;
}

Win32Window::Win32Window(WindowSpec params, OwnedIcon icon)
    : spec_(std::move(params)), icon_(std::move(icon)) {}

// The stored pointer is cleared before DestroyWindow, so the closing messages get default handling
// and on_closed is not called for a window the shell drops itself. After a close by the user,
// window_ is already null.
Win32Window::~Win32Window() {
  web_view_.reset();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

// Works once per window. The returned reference is valid until the window is destroyed, because
// web_view_ owns the object.
std::expected<std::reference_wrapper<WebView>, Error> Win32Window::create_web_view(WebViewSpec params) {
  if (window_ == nullptr) return std::unexpected(Error{"the window has been closed"});
  if (web_view_) return std::unexpected(Error{"the window already has a web view"});
  if (spec_.visible) {
    ShowWindow(window_, show_command(spec_));
    // Paints at once rather than when the message loop next runs, as the engine start follows.
    UpdateWindow(window_);
  }
  // Has to be built before params is moved into the call below.
  const EngineEnvironmentOptions options{
      .user_data_folder = params.engine.data_folder,
      .browser_arguments = params.engine.browser_arguments,
      .language = user_interface_language(),
      .target_compatible_browser_version = params.engine.target_runtime_version,
  };
  auto web_view = create_engine_web_view(window_, options, std::move(params), spec_.drag_drop_enabled);
  if (!web_view) {
    // Closed while the engine was starting: the run ends as after any close, and the shell's
    // remaining set-up goes to a web view that does nothing.
    if (window_ == nullptr) web_view = closed_engine_web_view();
    if (!web_view) return std::unexpected(std::move(web_view.error()));
  }
  web_view_ = std::move(*web_view);
  // The activation caused by ShowWindow came while web_view_ was still null, so focus is passed on
  // here. A window shown without activation is not the active one and is left alone.
  if (window_ != nullptr && GetActiveWindow() == window_) web_view_->take_focus();
  return std::ref(*web_view_);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      if (!spec_.min_width && !spec_.min_height && !spec_.max_width && !spec_.max_height) break;
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      const UINT dpi = window_dpi(window_);
      const SIZE minimum = outer_size_for_client(spec_.min_width.value_or(0), spec_.min_height.value_or(0),
                                                 dpi, style_, extended_style_);
      if (spec_.min_width) limits->ptMinTrackSize.x = minimum.cx;
      if (spec_.min_height) limits->ptMinTrackSize.y = minimum.cy;
      const SIZE maximum = outer_size_for_client(spec_.max_width.value_or(0), spec_.max_height.value_or(0),
                                                 dpi, style_, extended_style_);
      if (spec_.max_width) limits->ptMaxTrackSize.x = maximum.cx;
      if (spec_.max_height) limits->ptMaxTrackSize.y = maximum.cy;
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: take the size the system suggests for it.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      // Also after a change of scale: the system's suggested size arrives as a resize.
      if (web_view_) web_view_->fit_to_host();
      break;
    case WM_MOVE:
    case WM_MOVING:
      if (web_view_) web_view_->host_moved();
      break;
    case WM_SETFOCUS:
      // The system gives the focus to the window itself whenever it becomes active (Alt+Tab, a
      // click on its frame) or is restored from the taskbar: keys typed then go to the page.
      if (!web_view_) break;
      web_view_->take_focus();
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // The engine closes while the window and its children, the engine's own among them, exist.
      web_view_.reset();
      break;
    case WM_NCDESTROY: {
      // Gone from the screen: the object stays, inert, until the shell lets it go.
      const HWND handle = std::exchange(window_, nullptr);
      SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
      web_view_.reset();
      if (spec_.on_closed) spec_.on_closed();
      return DefWindowProcW(handle, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace novra::platform::win32
