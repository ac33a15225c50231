#include <sys/random.h>

#include <cerrno>

#include "process/os_error.h"
#include "process/random_bytes.h"

namespace novra::process {

std::expected<void, Error> fill_random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // getrandom may return fewer bytes than asked (large requests) or be interrupted.
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(Error{"getrandom failed: " + describe_os_error(errno)});
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace novra::process
