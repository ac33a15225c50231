#include "platform/gtk/download_destination.h"

#include <memory>
#include <string>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/gobject_ref.h"

namespace novra::platform {
namespace {

constexpr int kMaxNumberedNames = 1000;

// Only a file name, never a path: separators and NULs become '_', and names that mean a
// folder are replaced.
std::string safe_file_name(std::string_view suggested) {
  if (suggested.empty() || suggested == "." || suggested == "..") return "download";
  std::string name;
  name.reserve(suggested.size());
  for (const char c : suggested) name.push_back(c == '/' || c == '\0' ? '_' : c);
  return name;
}

std::string numbered(const std::string& name, int number) {
  // Before the last extension, as in "backup (1).json"; a leading dot starts no extension.
  const auto dot = name.rfind('.');
  const auto split = dot == std::string::npos || dot == 0 ? name.size() : dot;
  std::string result(name, 0, split);
  result.append(" (").append(std::to_string(number)).append(")").append(name, split);
  return result;
}

std::filesystem::path download_folder() {
  // GLib reads XDG_DOWNLOAD_DIR from user-dirs.dirs; without it the engine's own choice, home.
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder != nullptr ? folder : g_get_home_dir();
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer) {
  return guarded("download destination", [&]() -> gboolean {
    auto destination = download_destination(
        download_folder(), suggested_name != nullptr ? suggested_name : "",
        [](const std::filesystem::path& path) {
          std::error_code error;
          return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
        });
    if (!destination) {
      webkit_download_cancel(download);
      return TRUE;
    }
    std::unique_ptr<char, GFreeDeleter> uri(g_filename_to_uri(destination->c_str(), nullptr, nullptr));
    if (!uri) {
      webkit_download_cancel(download);
      return TRUE;
    }
    // Never over a file that appeared meanwhile: the download fails instead.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
  });
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  // The download owns the connection; it ends with the download.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::expected<std::filesystem::path, Error> download_destination(
    const std::filesystem::path& folder, std::string_view suggested_name,
    const std::function<bool(const std::filesystem::path&)>& taken) {
  const std::string name = safe_file_name(suggested_name);
  std::filesystem::path candidate = folder / name;
  for (int number = 1; taken(candidate); ++number) {
    if (number > kMaxNumberedNames) {
      return std::unexpected(Error{"no free file name for " + name + " in " + folder.string()});
    }
    candidate = folder / numbered(name, number);
  }
  return candidate;
}

void save_downloads_in_download_folder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace novra::platform
