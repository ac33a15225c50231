#pragma once

// The words a download's row shows under its name.

#include <cstdint>
#include <string>
#include <string_view>

namespace novra::platform {

enum class DownloadStage { running, done, failed };

struct DownloadProgress {
  DownloadStage stage = DownloadStage::running;
  std::uint64_t received = 0;
  std::uint64_t total = 0;  // 0 when the server did not say
  std::string failure;      // why it failed, in words
};

// "1.2 MB of 3.4 MB", "Done, 3.4 MB", "Failed: No space left on device".
std::string download_status_text(const DownloadProgress& progress);

// What the row's close button does at this stage, as its tooltip and accessible name say it.
const char* download_close_action(DownloadStage stage);

// A byte count as people read it, in decimal units: "512 bytes", "1.5 kB", "3.4 MB".
std::string readable_size(std::uint64_t bytes);

// The reason at the end of an error message ("Error writing /x/a.part: Permission denied"
// gives "Permission denied"): the file's path is already in the row.
std::string_view failure_reason(std::string_view message);

}  // namespace novra::platform
