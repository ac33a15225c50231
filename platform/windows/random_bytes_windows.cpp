/*
 * Fills a caller's buffer from the system-preferred random generator, in pieces no longer than a
 * ULONG can count, and stops at the first failing call.
 */
#include <algorithm>
#include <climits>
#include <string>

#include "platform/windows/windows_api.h"
#include "process/random_bytes.h"

namespace novra::process {

std::expected<void, Error> fill_random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // A 5 GiB buffer takes two rounds: 4294967295 bytes, then 1073741825.
    const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(out.size() - filled, ULONG_MAX));
    const NTSTATUS status =
        BCryptGenRandom(nullptr, out.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0)
      return std::unexpected(
          Error{"BCryptGenRandom failed (status " + std::to_string(static_cast<ULONG>(status)) + ")"});
    filled += chunk;
  }
  return {};
}

}  // namespace novra::process
