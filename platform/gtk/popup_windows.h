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

#include <functional>
#include <memory>
#include <vector>

#include "platform/gtk/zoom_input_guard.h"

namespace novra::platform {

class PermissionAnswers;

class PopupWindows {
 public:
  // Where windows of another origin than their opener run (EngineEnvironment::foreign_page_context);
  // empty: in their opener's context.
  using ForeignPageContext = std::function<WebKitWebContext*()>;

  // main_window, icon (may be null) and answers must outlive this; every popup swallows the
  // zoom input that zoom_guard names, as the main window does.
  PopupWindows(GtkWindow* main_window, GdkPixbuf* icon, PermissionAnswers& answers, ZoomGuard zoom_guard,
               ForeignPageContext foreign_page_context = {});
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;
  ~PopupWindows();

  // The engine's new-window request from opener for address. A page of the opener's origin
  // (or a blank one) gets a web view related to the opener, which the engine loads and asks to
  // show once the page's features are known. Any other page opens at once in a window of its
  // own (800 x 600) with no opener, as "noopener" would give it, and the engine gets nothing:
  // window.open gives null. That window runs in the foreign-page context, whose web processes
  // never get the program's page bridge module or its invoke key.
  WebKitWebView* open(WebKitWebView* opener, const char* address);
  void close_all();

 private:
  class Popup;
  void open_without_opener(WebKitWebView* opener, const char* address);
  void forget_later();
  static gboolean forget_closed(gpointer self);

  GtkWindow* main_window_;
  GdkPixbuf* icon_;
  PermissionAnswers& answers_;
  ZoomGuard zoom_guard_;
  ForeignPageContext foreign_page_context_;
  std::vector<std::unique_ptr<Popup>> popups_;
  guint forget_source_ = 0;
};

}  // namespace novra::platform
