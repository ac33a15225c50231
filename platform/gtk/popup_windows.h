#pragma once

// The windows that pages open (window.open, links with target="_blank"). Each is a plain
// engine window: a web view related to its opener (same web process and cookies, and the
// page keeps its `opener`) with the engine's default settings and none of the program's page
// scripts or message handlers. It appears when the engine says it is ready, sized from the
// page's window features, centred over the main window, with the program's icon and titled
// with its page's title. The page's window.close() closes it; closing it never ends the
// program; the main window takes them all with it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "platform/gtk/zoom_input_guard.h"

namespace novra::platform {

class PermissionAnswers;

class PopupWindows {
 public:
  // main_window, icon (may be null) and answers must outlive this; every popup swallows the
  // zoom input that zoom_guard names, as the main window does.
  PopupWindows(GtkWindow* main_window, GdkPixbuf* icon, PermissionAnswers& answers, ZoomGuard zoom_guard);
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;
  ~PopupWindows();

  // The web view for the engine's new-window request from opener; the engine loads the
  // request in it and asks for it to be shown once the page's features are known.
  WebKitWebView* open(WebKitWebView* opener);
  void close_all();

 private:
  class Popup;
  void forget_later();
  static gboolean forget_closed(gpointer self);

  GtkWindow* main_window_;
  GdkPixbuf* icon_;
  PermissionAnswers& answers_;
  ZoomGuard zoom_guard_;
  std::vector<std::unique_ptr<Popup>> popups_;
  guint forget_source_ = 0;
};

}  // namespace novra::platform
