#pragma once

// One download of a web context, from the engine's start to its end: it is written under its
// partial name in the user's download folder and gets its final name once complete; a failed
// or cancelled download leaves neither. The job lives as long as the engine's download object
// and tells one watcher (the row that shows it) of every change.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/gtk/download_status.h"

namespace novra::platform {

class DownloadJob {
 public:
  // Gives every download of the context a job (before any other handler sees it).
  static void attach_to_downloads_of(WebKitWebContext* context);
  // The download's job; null for a download that did not start in such a context.
  static DownloadJob* of(WebKitDownload* download);

  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

  // The file's name as it will be saved (the page's suggestion until the folder is chosen).
  const std::string& name() const { return name_; }
  // The complete file, once the download is done.
  const std::filesystem::path& destination() const { return destination_; }
  const DownloadProgress& progress() const { return progress_; }
  double fraction() const;

  // watcher runs after each change; an empty function stops the calls.
  void set_watcher(std::function<void()> watcher) { watcher_ = std::move(watcher); }
  void cancel() { webkit_download_cancel(download_); }

 private:
  explicit DownloadJob(WebKitDownload* download);
  void changed();
  bool decide_destination(const char* suggested_name);
  void finish();
  void fail(std::string reason, bool engine_failed = false);

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer);
  static gboolean on_decide_destination(WebKitDownload*, gchar* suggested_name, gpointer self);
  static void on_received_data(WebKitDownload*, guint64, gpointer self);
  static void on_finished(WebKitDownload*, gpointer self);
  static void on_failed(WebKitDownload*, GError* error, gpointer self);

  WebKitDownload* download_;  // owns this job
  std::string name_;
  std::filesystem::path destination_;
  std::filesystem::path partial_;
  bool partial_created_ = false;
  DownloadProgress progress_;
  std::function<void()> watcher_;
};

}  // namespace novra::platform
