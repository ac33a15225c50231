#include "platform/gtk/xdg_folders.h"

namespace novra::platform {
namespace {

std::optional<std::filesystem::path> absolute(std::optional<std::string_view> folder) {
  if (!folder || folder->empty() || folder->front() != '/') return std::nullopt;
  return std::filesystem::path(*folder);
}

}  // namespace

// The XDG base-directory rules: a variable that is unset, empty or relative is ignored, and the
// folder under the home folder is used instead.
std::optional<std::filesystem::path> xdg_base_folder(std::optional<std::string_view> variable,
                                                     std::optional<std::string_view> home,
                                                     std::string_view fallback) {
  if (auto folder = absolute(variable)) return folder;
  if (auto home_folder = absolute(home)) return *home_folder / fallback;
  return std::nullopt;
}

std::optional<std::filesystem::path> download_folder_or_home(std::optional<std::string_view> download_folder,
                                                             std::optional<std::string_view> home) {
  if (auto folder = absolute(download_folder)) return folder;
  return absolute(home);
}

}  // namespace novra::platform
