#pragma once

// What a web view gets in each of the program's windows: the browser keys and mouse buttons,
// the find bar and the downloads over the page, the program's own page when the page stops, new windows for
// the page's popups, and permission prompts.

#include <webkit2/webkit2.h>

#include <optional>
#include <vector>

#include "platform/gtk/browser_keys.h"
#include "platform/gtk/downloads_bar.h"
#include "platform/gtk/find_bar.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"
#include "platform/gtk/stopped_page.h"

namespace novra::platform {

class PermissionAnswers;
class PopupWindows;

class PageArea {
 public:
  // web_view, popups and answers must outlive the area; the caller puts widget() into its window.
  PageArea(WebKitWebView* web_view, PopupWindows& popups, PermissionAnswers& answers);
  PageArea(const PageArea&) = delete;
  PageArea& operator=(const PageArea&) = delete;
  ~PageArea();

  GtkWidget* widget() const { return overlay_.get(); }

 private:
  bool perform(BrowserAction action);
  // turn: which of the table's keys may act now; none for keys that the find bar passed on.
  bool on_key(const GdkEventKey& event, std::optional<KeyTurn> turn);
  static gboolean on_key_before_page(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_key_after_page(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_key_in_find_bar(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_key_in_stopped_page(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);

  WebKitWebView* web_view_;
  PopupWindows& popups_;
  GObjectRef<GtkWidget> overlay_;
  FindBar find_bar_;
  DownloadsBar downloads_bar_;
  StoppedPage stopped_page_;
  std::vector<SignalConnection> connections_;
};

}  // namespace novra::platform
