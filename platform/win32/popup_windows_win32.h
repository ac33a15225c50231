#pragma once

// The windows a page opens (window.open, a link with a target) that the program shows itself:
// each a window of the program with a web view of its own on the main web view's environment,
// given to the page under its request's deferral, so that the page keeps its opener. At most
// shell::kMaxProgramWindows windows are open at once, the main one included; past it, and for
// anything the shell sends elsewhere, window.open gives null. Each keeps to the wallet as the
// shell decides for a popup, and closes when its page asks (window.close()) or once it is handed
// over. None carries the bridge: no page scripts, no intercepted schemes, no message handler.

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/webview2/com_ref.h"
#include "platform/win32/webview2/interfaces.h"
#include "platform/windows/windows_api.h"
#include "shell/navigation_policy.h"

namespace novra::platform::win32 {

class PopupWindows final : public std::enable_shared_from_this<PopupWindows> {
 public:
  // Made with std::make_shared: the engine's handlers hold it weakly.
  PopupWindows(HWND main_window, webview2::ComRef<webview2::ICoreWebView2Environment> environment,
               shell::WindowOrigins origins, WebViewSettings settings);
  // Closes every popup, its web view first.
  ~PopupWindows();
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;

  // The window a page of the main window or of a popup asks for: opened in a program window,
  // handed to the default browser, or opened nowhere.
  void place(webview2::ICoreWebView2NewWindowRequestedEventArgs& args);

 private:
  class Popup;

  // The program's windows open now, the main one included.
  std::size_t open_windows() const;
  void open_popup(webview2::ICoreWebView2NewWindowRequestedEventArgs& args, const std::string& target);

  HWND main_window_;
  webview2::ComRef<webview2::ICoreWebView2Environment> environment_;
  shell::WindowOrigins origins_;
  WebViewSettings settings_;
  std::vector<std::shared_ptr<Popup>> popups_;
};

}  // namespace novra::platform::win32
