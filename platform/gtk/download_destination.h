#pragma once

// Where a download is saved: the user's download folder, under the name the page suggests.
// A name already taken gets " (1)", " (2)" ... before its extension, so a second download of
// the same file is kept beside the first instead of failing unseen.

#include <webkit2/webkit2.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace novra::platform {

std::expected<std::filesystem::path, Error> download_destination(
    const std::filesystem::path& folder, std::string_view suggested_name,
    const std::function<bool(const std::filesystem::path&)>& taken);

// Saves every download of the context's web views as above.
void save_downloads_in_download_folder(WebKitWebContext* context);

}  // namespace novra::platform
