#pragma once

// The per-user folders of the XDG base-directory and user-directory rules. A folder named by
// a relative path is invalid there and is ignored, so a relative XDG_DATA_HOME never puts
// the profile under whatever folder the program was started in.

#include <filesystem>
#include <optional>
#include <string_view>

namespace novra::platform {

// The variable's folder when it is set to an absolute path, else home / fallback (e.g.
// ".local/share"); nothing when neither is absolute.
std::optional<std::filesystem::path> xdg_base_folder(std::optional<std::string_view> variable,
                                                     std::optional<std::string_view> home,
                                                     std::string_view fallback);

// The user's download folder when it is absolute, else home; nothing when neither is.
std::optional<std::filesystem::path> download_folder_or_home(std::optional<std::string_view> download_folder,
                                                             std::optional<std::string_view> home);

}  // namespace novra::platform
