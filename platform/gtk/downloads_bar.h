#pragma once

// The downloads a page started, listed over the bottom right of the page (never a dialog):
// each row gives the file's name and its progress; once done, "Open" and "Show in folder";
// when it failed, why in words. A row's close button cancels a running download or clears
// the row.

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"

namespace novra::platform {

class DownloadsBar {
 public:
  // web_view must outlive the bar; the caller puts widget() over the page.
  explicit DownloadsBar(WebKitWebView* web_view);
  DownloadsBar(const DownloadsBar&) = delete;
  DownloadsBar& operator=(const DownloadsBar&) = delete;
  ~DownloadsBar();

  GtkWidget* widget() const { return bar_.get(); }

 private:
  class Row;
  void add(WebKitDownload* download);
  void clear_later();
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean clear_rows(gpointer self);

  WebKitWebView* web_view_;
  GObjectRef<GtkWidget> bar_;
  std::vector<std::unique_ptr<Row>> rows_;
  guint clear_source_ = 0;
  std::vector<SignalConnection> connections_;
};

}  // namespace novra::platform
