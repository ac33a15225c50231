#include "shell/bridge/invoke_key.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "process/random_bytes.h"
#include "shell/bridge/json_text.h"
#include "web/z85.h"

namespace novra::shell {
namespace {

// A real key is 20 characters; anything much longer is cut so a page cannot flood the log.
constexpr std::size_t kLoggedKeyLimit = 64;

}  // namespace

std::expected<std::string, Error> draw_invoke_key() {
  std::array<std::uint8_t, kInvokeKeyRandomBytes> bytes{};
  if (auto filled = process::fill_random_bytes(bytes); !filled)
    return std::unexpected(std::move(filled.error()));
  return web::z85_encode(bytes);
}

bool invoke_keys_match(std::string_view received, std::string_view expected) {
  if (expected.empty() || received.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < received.size(); ++i) {
    difference |= static_cast<unsigned char>(received[i] ^ expected[i]);
  }
  return difference == 0;
}

void report_invoke_key_mismatch(std::string_view received, bool cut) {
  cut = cut || received.size() > kLoggedKeyLimit;
  // As a JSON string literal: control characters, quotes and invalid UTF-8 are escaped or
  // replaced, so the value cannot break or forge a line of the log.
  std::string line =
      "invoke key mismatch: received " + json_string_literal(received.substr(0, kLoggedKeyLimit));
  if (cut) line += " (cut short)";
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace novra::shell
