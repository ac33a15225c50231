#pragma once

// The windows that pages open (window.open, links with target="_blank"). Each is a plain
// engine window: a web view of its own on the opener's web context (same cookies and
// storage) with none of the program's page scripts or message handlers, the program's icon,
// centred over the main window and titled with its page's title. The page's window.close()
// closes it; closing it never ends the program; the main window takes them all with it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace novra::platform {

class PermissionAnswers;

// Whether a page may open address in a new window: web pages and the blank page only, since
// the new window loads it as if the user had typed it.
bool may_open_in_popup(const std::string& address);

class PopupWindows {
 public:
  // main_window, icon (may be null) and answers must outlive this.
  PopupWindows(GtkWindow* main_window, GdkPixbuf* icon, PermissionAnswers& answers);
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;
  ~PopupWindows();

  void open(WebKitWebView* opener, const std::string& address);
  void close_all();

 private:
  class Popup;
  void forget_later();
  static gboolean forget_closed(gpointer self);

  GtkWindow* main_window_;
  GdkPixbuf* icon_;
  PermissionAnswers& answers_;
  std::vector<std::unique_ptr<Popup>> popups_;
  guint forget_source_ = 0;
};

}  // namespace novra::platform
