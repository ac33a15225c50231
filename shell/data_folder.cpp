/*
 * Chooses the profile folder and, as a separate step, creates it. user_data_folder only works out
 * the path, so ensure_folder has to run before the folder can be relied on to exist.
 */
#include "shell/data_folder.h"

#include <system_error>

namespace novra::shell {

std::expected<std::filesystem::path, Error> user_data_folder(
    const platform::Platform& platform, std::string_view identifier,
    const std::optional<std::filesystem::path>& window_data_directory) {
  if (window_data_directory) return *window_data_directory;
  auto base = platform.local_data_folder();
  if (!base) return std::unexpected(std::move(base.error()));
  return *base / std::filesystem::path(identifier);
}

std::expected<void, Error> ensure_folder(const std::filesystem::path& folder) {
  // With an error_code, create_directories reports a failure here instead of throwing.
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure)
    return std::unexpected(Error{"cannot create folder " + folder.string() + ": " + failure.message() +
                                 " (os error " + std::to_string(failure.value()) + ")"});
  return {};
}

}  // namespace novra::shell
