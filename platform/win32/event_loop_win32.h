#pragma once

#include <expected>
#include <functional>
#include <memory>

#include "platform/platform.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

// The thread's message loop. Its own messages (ready, exit) go to a zero-size, transparent
// tool window that is never shown.
class Win32EventLoop final : public EventLoop {
 public:
  static std::expected<std::unique_ptr<Win32EventLoop>, Error> create();
  ~Win32EventLoop() override;
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  int run(std::function<void()> on_ready) override;
  void exit(int code) override;

 private:
  explicit Win32EventLoop(HWND message_window);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND message_window_;
  std::function<void()> on_ready_;
};

}  // namespace novra::platform::win32
