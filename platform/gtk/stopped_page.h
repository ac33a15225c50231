#pragma once

// The program's own page over a web view whose page has stopped: its web process ended (the
// engine then leaves the view blank, and keys sent to it go nowhere), or it has not answered for
// a while. It says so and offers Reload, which starts the page again in a new web process. It
// is drawn by the toolkit, so it has no bridge and needs no web process of its own.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"
#include "shell/page_failure.h"

namespace novra::platform {

class StoppedPage {
 public:
  // web_view must outlive the page; the caller puts widget() over the view.
  explicit StoppedPage(WebKitWebView* web_view);
  StoppedPage(const StoppedPage&) = delete;
  StoppedPage& operator=(const StoppedPage&) = delete;
  ~StoppedPage();

  GtkWidget* widget() const { return panel_.get(); }
  // Loads the page again; a web process that does not answer is ended first, or the load would
  // wait for it.
  void reload(bool bypass_cache);

 private:
  void show(shell::StoppedReason reason);
  void hide();
  void watch_responsiveness();
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_responsive_changed(GObject*, GParamSpec*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_reload_clicked(GtkButton*, gpointer self);
  static gboolean on_grace_over(gpointer self);

  WebKitWebView* web_view_;
  GObjectRef<GtkWidget> panel_;
  GObjectRef<GtkWidget> heading_;
  GObjectRef<GtkWidget> detail_;
  GObjectRef<GtkWidget> reload_button_;
  std::optional<shell::StoppedReason> shown_;
  std::optional<std::chrono::steady_clock::time_point> unresponsive_since_;
  guint grace_timer_ = 0;
  // Set while the program ends a stalled web process itself, whose end then needs no page.
  bool ending_stalled_process_ = false;
  std::vector<SignalConnection> connections_;
};

}  // namespace novra::platform
