#pragma once

// The folder in which the web engine keeps a window's profile (cookies, storage, cache).

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "web/error.h"

namespace novra::shell {

// The window's own folder when it names one, else the folder named identifier inside the
// user's local application-data folder.
std::expected<std::filesystem::path, Error> user_data_folder(
    const platform::Platform& platform, std::string_view identifier,
    const std::optional<std::filesystem::path>& window_data_directory);

// Creates folder with every missing parent; an existing folder is left as it is.
std::expected<void, Error> ensure_folder(const std::filesystem::path& folder);

}  // namespace novra::shell
