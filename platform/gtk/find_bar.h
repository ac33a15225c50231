#pragma once

// A small bar over the top right of the page for finding text in it: a search field, previous
// and next, and a close button. Enter finds the next match, Shift+Enter the previous one, Esc
// closes the bar and gives the keyboard back to the page. F3 and Shift+F3 (browser keys) move
// through the matches from the page too.

#include <webkit2/webkit2.h>

#include <vector>

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"

namespace novra::platform {

class FindBar {
 public:
  // web_view must outlive the bar; the caller puts widget() over the page.
  explicit FindBar(WebKitWebView* web_view);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;
  ~FindBar();

  GtkWidget* widget() const { return bar_.get(); }
  void open();
  void close();
  // The next or previous match; a closed bar opens on the first match instead.
  void find_next();
  void find_previous();
  bool is_open() const { return gtk_widget_get_visible(bar_.get()); }

 private:
  void search();
  void move_to_match(void (*move)(WebKitFindController*));
  static void on_search_changed(GtkSearchEntry*, gpointer self);
  static void on_next(GtkWidget*, gpointer self);
  static void on_previous(GtkWidget*, gpointer self);
  static void on_close(GtkWidget*, gpointer self);
  static gboolean on_entry_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static void on_not_found(WebKitFindController*, gpointer self);
  static void on_found(WebKitFindController*, guint, gpointer self);

  WebKitWebView* web_view_;
  WebKitFindController* finder_;  // owned by the web view
  // Our own references: destroying the window destroys these widgets, but they must stay
  // valid objects until our signal connections to them are gone.
  GObjectRef<GtkWidget> bar_;
  GObjectRef<GtkWidget> entry_;
  std::vector<GObjectRef<GtkWidget>> buttons_;
  std::vector<SignalConnection> connections_;
};

}  // namespace novra::platform
