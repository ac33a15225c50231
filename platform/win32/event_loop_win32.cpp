/*
 * Runs a thread's message loop around a window that receives the loop's two private messages.
 * Creation ties the object to the window through its user data, which is how the static window
 * procedure finds it again. Running posts the ready message first, so the callback executes inside
 * the loop; exiting posts a message that ends the loop with the given code. A window belongs to
 * the thread that made it, so create, run and the destructor must share one thread.
 */
#include "platform/win32/event_loop_win32.h"

#include <exception>
#include <string>

#include "process/fatal_stop.h"
#include "process/os_error.h"

namespace novra::platform::win32 {
namespace {

constexpr wchar_t kMessageWindowClass[] = L"NovraEventLoop";
constexpr UINT kReadyMessage = WM_APP + 1;
constexpr UINT kExitMessage = WM_APP + 2;

std::string last_error_text() {
  return process::describe_os_error(static_cast<int>(GetLastError()));
}

}  // namespace

std::expected<std::unique_ptr<Win32EventLoop>, Error> Win32EventLoop::create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kMessageWindowClass;
  // An existing class counts as success, since the class is not unregistered here and a second
  // loop in the process finds it in place.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return std::unexpected(Error{"registering the event loop's window class failed: " + last_error_text()});

  const HWND message_window =
      CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                      kMessageWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (message_window == nullptr)
    return std::unexpected(Error{"creating the event loop's window failed: " + last_error_text()});
  auto loop = std::unique_ptr<Win32EventLoop>(new Win32EventLoop(message_window));
  // Messages sent while the window was being created found no pointer and went to DefWindowProcW.
  SetWindowLongPtrW(message_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop.get()));
  return loop;
}

Win32EventLoop::Win32EventLoop(HWND message_window) : message_window_(message_window) {}

Win32EventLoop::~Win32EventLoop() {
  // Cleared first because DestroyWindow calls the window procedure before it returns, and that
  // must not reach an object being destroyed.
  SetWindowLongPtrW(message_window_, GWLP_USERDATA, 0);
  DestroyWindow(message_window_);
}

int Win32EventLoop::run(std::function<void()> on_ready) {
  on_ready_ = std::move(on_ready);
  PostMessageW(message_window_, kReadyMessage, 0, 0);
  MSG message{};
  while (true) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW has three outcomes: 0 for WM_QUIT, -1 for failure, anything else a message.
    // After exit(3), wParam is 3 here and run returns 3.
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) fatal_stop("reading the message queue failed: " + last_error_text());
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32EventLoop::exit(int code) {
  // PostQuitMessage acts on the calling thread, so the request travels through the window to the
  // loop's own thread.
  PostMessageW(message_window_, kExitMessage, static_cast<WPARAM>(code), 0);
}

LRESULT CALLBACK Win32EventLoop::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (loop == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case kReadyMessage: {
      // A C callback: nothing may escape it.
      try {
        // Moved into a local, the callback and its captures are released once it returns.
        if (auto on_ready = std::move(loop->on_ready_)) on_ready();
      } catch (const std::exception& failure) {
        fatal_stop(std::string("uncaught exception: ") + failure.what());
      } catch (...) {
        fatal_stop("uncaught exception of unknown type");
      }
      return 0;
    }
    case kExitMessage:
      PostQuitMessage(static_cast<int>(wparam));
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace novra::platform::win32
