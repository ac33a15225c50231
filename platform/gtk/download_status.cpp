#include "platform/gtk/download_status.h"

#include <array>
#include <cstdio>

namespace novra::platform {

const char* download_close_action(DownloadStage stage) {
  return stage == DownloadStage::running ? "Cancel download" : "Clear";
}

std::string readable_size(std::uint64_t bytes) {
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  constexpr std::array<const char*, 6> kUnits = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // 999.95 kB would print as "1000.0 kB": move on to the next unit from there.
  while (value >= 999.95 && unit + 1 < kUnits.size()) {
    // 999950 bytes start as 999.95 kB and end as "1.0 MB"; the largest 64-bit count ends as "18.4
    // EB", so the units suffice.
    value /= 1000.0;
    ++unit;
  }
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f %s", value, kUnits[unit]);
  return text.data();
}

std::string_view failure_reason(std::string_view message) {
  const auto separator = message.rfind(": ");
  // The last separator counts, so "Error: a: b" gives "b"; a message that ends in one is kept
  // whole, or the reason would be empty.
  if (separator == std::string_view::npos || separator + 2 == message.size()) return message;
  return message.substr(separator + 2);
}

std::string download_status_text(const DownloadProgress& progress) {
  switch (progress.stage) {
    case DownloadStage::running:
      if (progress.total == 0) return readable_size(progress.received);
      return readable_size(progress.received) + " of " + readable_size(progress.total);
    case DownloadStage::done:
      return "Done, " + readable_size(progress.received);
    case DownloadStage::failed:
      return "Failed: " + (progress.failure.empty() ? std::string("unknown error") : progress.failure);
  }
  return {};
}

}  // namespace novra::platform
