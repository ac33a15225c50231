// Feeds arbitrary bytes to the window-record reader: any text gives a record or an error,
// and reading never throws.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "context/window_config_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto config = novra::context::parse_window_config(input);
  (void)config;
  return 0;
}
