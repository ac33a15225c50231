/*
 * Follows one engine download through its signals and keeps its state for the row that shows it.
 * The start signal hangs a job on the download object; choosing the destination reserves a partial
 * file and points the engine at it; data signals refresh the counts; the end signals rename or
 * delete that file. The stage moves once, from running to done or failed, and both end paths test
 * it, so late or doubled end signals change nothing. The signal handlers run inside guarded, which
 * stops the program on an exception.
 */
#include "platform/gtk/download_job.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/download_destination.h"
#include "platform/gtk/file_descriptor.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/xdg_folders.h"

namespace novra::platform {
namespace {

constexpr const char* kJobKey = "novra-download-job";
// Other downloads may take a chosen name before this one holds it.
constexpr int kNameAttempts = 5;

// GLib returns null for a folder that is not set, and a string_view must not be built from null.
std::optional<std::string_view> text_or_none(const char* text) {
  if (text == nullptr) return std::nullopt;
  return text;
}

std::optional<std::filesystem::path> download_folder() {
  // GLib reads XDG_DOWNLOAD_DIR from user-dirs.dirs; without it the engine's own choice, home.
  return download_folder_or_home(text_or_none(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)),
                                 text_or_none(g_get_home_dir()));
}

// Asks about the name itself, not a link's target, so a dangling link counts as in use. So does a
// path whose status cannot be read, since that gives a type other than not_found.
bool name_in_use(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// Never over a file that appeared meanwhile.
std::error_code rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int failure = errno;
  if (failure != EINVAL && failure != ENOSYS) return {failure, std::generic_category()};
  // A file system without the no-replace rename: check, then rename.
  if (name_in_use(to)) return std::make_error_code(std::errc::file_exists);
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error;
}

}  // namespace

// Call this once per context and before other download-started handlers are connected: GLib runs
// handlers in the order of connection, and of() gives null until on_started has run. A second
// connection would replace a job whose signals still point at it.
void DownloadJob::attach_to_downloads_of(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_started), nullptr);
}

DownloadJob* DownloadJob::of(WebKitDownload* download) {
  return static_cast<DownloadJob*>(g_object_get_data(G_OBJECT(download), kJobKey));
}

DownloadJob::DownloadJob(WebKitDownload* download) : download_(download) {
  // The download owns the job and its connections; both end with it.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), this);
  g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), this);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), this);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), this);
  // A provisional name from the last part of the address; it serves until decide_destination sets
  // the real one.
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* address = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  std::unique_ptr<char, GFreeDeleter> base(address != nullptr ? g_path_get_basename(address) : nullptr);
  name_ = base ? base.get() : "download";
}

double DownloadJob::fraction() const {
  // The engine's figure is an estimate, so a finished file counts as whole whatever it says.
  if (progress_.stage == DownloadStage::done) return 1.0;
  return webkit_download_get_estimated_progress(download_);
}

// Refreshes the counts before calling the watcher, which reads them through progress(). Callers
// set the stage and name first, so the watcher sees one consistent state.
void DownloadJob::changed() {
  WebKitURIResponse* response = webkit_download_get_response(download_);
  progress_.total = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  progress_.received = webkit_download_get_received_data_length(download_);
  if (watcher_) watcher_();
}

// Returning true on every path tells WebKit the signal is handled, even when the download has just
// been failed and cancelled.
bool DownloadJob::decide_destination(const char* suggested_name) {
  const auto folder = download_folder();
  if (!folder) {
    fail("there is no download folder");
    return true;
  }
  // The partial file is made here, never over another: it holds the name for this download,
  // and a folder that cannot be written to says why at once.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    auto destination =
        download_destination(*folder, suggested_name != nullptr ? suggested_name : "", name_in_use);
    if (!destination) {
      fail(destination.error().message);
      return true;
    }
    name_ = destination->filename().string();
    const std::filesystem::path partial = partial_name(*destination);
    const FileDescriptor made(
        open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    // The next round finds report.pdf.part taken, for example, and offers report (1).pdf.
    if (!made && errno == EEXIST) continue;  // taken since it was chosen
    if (!made) {
      fail("Cannot write in " + folder->string() + ": " + std::strerror(errno));
      return true;
    }
    std::unique_ptr<char, GFreeDeleter> uri(g_filename_to_uri(partial.c_str(), nullptr, nullptr));
    destination_ = std::move(*destination);
    partial_ = partial;
    // Set before the address is tested, so that fail deletes the file just made.
    partial_created_ = true;
    if (!uri) {
      fail("the file name cannot be used here");
      return true;
    }
    // The partial file is this download's own.
    webkit_download_set_allow_overwrite(download_, TRUE);
    webkit_download_set_destination(download_, uri.get());
    changed();
    return true;
  }
  fail("no free file name in " + folder->string());
  return true;
}

void DownloadJob::finish() {
  // A name taken while the file was being written moves the file on to the next free name.
  std::error_code error = rename_without_replacing(partial_, destination_);
  if (error == std::errc::file_exists) {
    // The lambda leaves out this download's own partial file, which would otherwise make its name
    // look taken. One further try is made: report.pdf becomes report (1).pdf, and a second clash
    // is an error.
    auto free_name = download_destination(
        destination_.parent_path(), destination_.filename().string(),
        [this](const std::filesystem::path& path) { return path != partial_ && name_in_use(path); });
    if (free_name) {
      error = rename_without_replacing(partial_, *free_name);
      if (!error) destination_ = std::move(*free_name);
    }
  }
  if (error) {
    // The stage is still running here, so fail deletes the fully written partial file as well.
    fail("could not give the file its name: " + error.message());
    return;
  }
  name_ = destination_.filename().string();
  progress_.stage = DownloadStage::done;
  changed();
}

void DownloadJob::fail(std::string reason, bool engine_failed) {
  if (progress_.stage != DownloadStage::running) return;
  // Set before the cancel below, so that a failure signal raised by it stops at the test above.
  progress_.stage = DownloadStage::failed;
  progress_.failure = std::move(reason);
  // The engine then reports a cancellation too, which changes nothing here.
  if (!engine_failed) webkit_download_cancel(download_);
  if (partial_created_) {
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
  }
  changed();
}

void DownloadJob::on_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  guarded("download started", [&] {
    g_object_set_data_full(G_OBJECT(download), kJobKey, new DownloadJob(download),
                           [](gpointer job) { delete static_cast<DownloadJob*>(job); });
  });
}

gboolean DownloadJob::on_decide_destination(WebKitDownload*, gchar* suggested_name, gpointer self) {
  return guarded("download destination", [&]() -> gboolean {
    return static_cast<DownloadJob*>(self)->decide_destination(suggested_name);
  });
}

void DownloadJob::on_received_data(WebKitDownload*, guint64, gpointer self) {
  guarded("download progress", [&] { static_cast<DownloadJob*>(self)->changed(); });
}

void DownloadJob::on_finished(WebKitDownload*, gpointer self) {
  guarded("download finished", [&] {
    auto& job = *static_cast<DownloadJob*>(self);
    // The engine also says "finished" after a failure.
    if (job.progress_.stage == DownloadStage::running) job.finish();
  });
}

void DownloadJob::on_failed(WebKitDownload*, GError* error, gpointer self) {
  guarded("download failed", [&] {
    auto& job = *static_cast<DownloadJob*>(self);
    const bool cancelled =
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    job.fail(cancelled ? std::string("cancelled") : std::string(failure_reason(error->message)), true);
  });
}

}  // namespace novra::platform
