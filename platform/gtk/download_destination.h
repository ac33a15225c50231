#pragma once

// Where a download is saved: the user's download folder, under the name the page suggests.
// A name already taken gets " (1)", " (2)" ... before its extension ("backup (1).tar.gz"), so
// a second download of the same file is kept beside the first instead of failing unseen.
// While it runs, a download is written under its partial name; only a complete file gets the
// final name.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::platform {

inline constexpr std::string_view kPartialSuffix = ".part";

// taken(path) tells whether a file of that name exists; a name counts as taken when either it
// or its partial name is.
std::expected<std::filesystem::path, Error> download_destination(
    const std::filesystem::path& folder, std::string_view suggested_name,
    const std::function<bool(const std::filesystem::path&)>& taken);

// The name a download is written under until it is complete.
std::filesystem::path partial_name(const std::filesystem::path& destination);

// name with " (number)" before its extension; a compressed archive's two extensions stay
// together ("a.tar.gz" → "a (1).tar.gz").
std::string numbered_name(const std::string& name, int number);

}  // namespace novra::platform
