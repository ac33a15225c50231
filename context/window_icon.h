#pragma once

// A decoded picture for a window icon: rows from the top, 4 bytes per pixel (red, green,
// blue, alpha).

#include <cstdint>
#include <span>

namespace novra::context {

struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes of constant data
};

// The program icon, decoded when the program was built.
WindowIcon default_window_icon();

}  // namespace novra::context
