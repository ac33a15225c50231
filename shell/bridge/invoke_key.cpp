#include "shell/bridge/invoke_key.h"

#include <array>
#include <cstdint>

#include "process/random_bytes.h"
#include "web/z85.h"

namespace novra::shell {

std::expected<std::string, Error> draw_invoke_key() {
  std::array<std::uint8_t, kInvokeKeyRandomBytes> bytes{};
  if (auto filled = process::fill_random_bytes(bytes); !filled)
    return std::unexpected(std::move(filled.error()));
  return web::z85_encode(bytes);
}

}  // namespace novra::shell
