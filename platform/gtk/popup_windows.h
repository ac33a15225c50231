#pragma once

// The windows that pages open (window.open, links with target="_blank"), where the shell
// places them (shell/window_opener.h): a page of the wallet's origin, or a blank one, opens in a
// plain engine window: a web view related to its opener (same web process and cookies, and the
// page keeps its `opener`) with the engine's default settings and none of the program's page
// scripts or message handlers. It appears when the engine says it is ready, sized from the
// page's window features, centred over the main window, with the program's icon and titled
// with its page's title, and keeps to the wallet's pages: once it leaves for another site,
// that site goes to the desktop's handler and the window closes. The page's window.close()
// closes it; closing it never ends the program; the main window takes them all with it.
// Any other page goes to the desktop's handler, or nowhere; window.open then gives null.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "platform/gtk/zoom_input_guard.h"
#include "shell/navigation_policy.h"

namespace novra::platform {

class DesktopHandOver;
class PermissionAnswers;

class PopupWindows {
 public:
  // main_window, icon (may be null), answers and hand_over must outlive this; every popup
  // swallows the zoom input that zoom_guard names, as the main window does. origins: what the
  // main window's pages may open.
  PopupWindows(GtkWindow* main_window, GdkPixbuf* icon, PermissionAnswers& answers, ZoomGuard zoom_guard,
               shell::WindowOrigins origins, DesktopHandOver& hand_over);
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;
  ~PopupWindows();

  // The engine's new-window request from opener for address. A program window gets a web view
  // related to the opener, which the engine loads and asks to show once the page's features
  // are known; otherwise the engine gets nothing, and window.open gives null.
  WebKitWebView* open(WebKitWebView* opener, const char* address);
  void close_all();

 private:
  class Popup;
  // The program's windows open now, the main one included.
  std::size_t open_windows() const;
  void forget_later();
  static gboolean forget_closed(gpointer self);

  GtkWindow* main_window_;
  GdkPixbuf* icon_;
  PermissionAnswers& answers_;
  ZoomGuard zoom_guard_;
  shell::WindowOrigins origins_;
  DesktopHandOver& hand_over_;
  std::vector<std::unique_ptr<Popup>> popups_;
  guint forget_source_ = 0;
};

}  // namespace novra::platform
