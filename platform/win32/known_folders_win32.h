#pragma once

#include <expected>
#include <filesystem>

#include "web/error.h"

namespace novra::platform::win32 {

// The current user's local application-data folder (FOLDERID_LocalAppData).
std::expected<std::filesystem::path, Error> local_app_data_folder();
// The current user's roaming application-data folder (FOLDERID_RoamingAppData).
std::expected<std::filesystem::path, Error> roaming_app_data_folder();

}  // namespace novra::platform::win32
