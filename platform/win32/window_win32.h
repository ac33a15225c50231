#pragma once

#include <expected>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/win32/engine_binding_win32.h"
#include "platform/win32/window_icon_win32.h"
#include "platform/win32/window_procedure_win32.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

// A top-level window sized by its inner (client) area in logical pixels at the scale of its
// monitor. It is shown when its web view is created, so that an engine that cannot start
// leaves nothing on screen but its own dialog.
class Win32Window final : public Window {
 public:
  static std::expected<std::unique_ptr<Win32Window>, Error> create(WindowSpec params);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  const std::string& label() const override { return spec_.label; }
  std::expected<std::reference_wrapper<WebView>, Error> create_web_view(WebViewSpec params) override;

 private:
  explicit Win32Window(WindowSpec params, OwnedIcon icon);
  template <class Owner>
  friend LRESULT CALLBACK owned_window_procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  WindowSpec spec_;
  OwnedIcon icon_;
  DWORD style_ = 0;
  DWORD extended_style_ = 0;
  HWND window_ = nullptr;
  std::unique_ptr<EngineWebView> web_view_;
};

}  // namespace novra::platform::win32
