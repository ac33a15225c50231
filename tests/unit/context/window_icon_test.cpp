/*
 * Checks the pixels of default_window_icon(): size and alpha, then single colours, then the whole
 * gradient, and last a byte comparison with the PNG file that libpng decodes. The colour tests
 * read pixels through colour_at(), which relies on the packed RGBA layout that the size test
 * establishes.
 */
#include "context/window_icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace novra::context {
namespace {

using Rgb = std::array<int, 3>;

Rgb colour_at(const WindowIcon& icon, std::uint32_t x, std::uint32_t y) {
  // Rows follow each other without padding, at four bytes per pixel. In the 256-wide icon, pixel
  // (255, 255) starts at (255 * 256 + 255) * 4 = 262140. Alpha is left out of the result.
  const std::size_t at = (std::size_t{y} * icon.width + x) * 4;
  return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2]};
}

TEST(DefaultWindowIcon, IsAnOpaque256SquareOfRgbaBytes) {
  const WindowIcon icon = default_window_icon();
  EXPECT_EQ(icon.width, 256u);
  EXPECT_EQ(icon.height, 256u);
  // 256 * 256 pixels of 4 bytes each.
  ASSERT_EQ(icon.rgba.size(), 262144u);
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255) << "pixel " << i / 4;
}

TEST(DefaultWindowIcon, CornersAndDiagonalHaveTheGradientColours) {
  const WindowIcon icon = default_window_icon();
  EXPECT_EQ(colour_at(icon, 0, 0), (Rgb{0x00, 0xFF, 0xD1}));
  EXPECT_EQ(colour_at(icon, 255, 255), (Rgb{0xA7, 0x56, 0xF7}));
  EXPECT_EQ(colour_at(icon, 255, 0), (Rgb{0x54, 0xAA, 0xE4}));
  EXPECT_EQ(colour_at(icon, 0, 255), (Rgb{0x54, 0xAA, 0xE4}));
  // Here x + y is 255, as in the two corners above, and half of the full 510, so all three show
  // the middle colour.
  EXPECT_EQ(colour_at(icon, 128, 127), (Rgb{0x54, 0xAA, 0xE4}));
}

// Every colour depends on x + y alone, stays within one unit of the straight blend, and
// each channel moves one way only.
TEST(DefaultWindowIcon, ColourIsAMonotonicBlendOfXPlusY) {
  const WindowIcon icon = default_window_icon();
  constexpr Rgb kStart{0x00, 0xFF, 0xD1};
  constexpr Rgb kEnd{0xA7, 0x56, 0xF7};
  Rgb previous = kStart;
  for (std::uint32_t sum = 0; sum <= 510; ++sum) {
    // Keeps y within 255. For a sum of 300, x starts at 45 with y 255 and ends at 255 with y 45.
    const std::uint32_t first_x = sum > 255 ? sum - 255 : 0;
    const Rgb colour = colour_at(icon, first_x, sum - first_x);
    for (std::uint32_t x = first_x; x <= std::min(sum, 255u); ++x) {
      ASSERT_EQ(colour_at(icon, x, sum - x), colour) << "x " << x << " y " << sum - x;
    }
    for (int channel = 0; channel < 3; ++channel) {
      // At a sum of 255, red is 167 * 255 / 510 = 83.5, and the stored 0x54, which is 84, lies
      // half a unit away.
      const double blend =
          kStart[channel] + (kEnd[channel] - kStart[channel]) * static_cast<double>(sum) / 510.0;
      EXPECT_LE(std::abs(colour[channel] - blend), 1.0) << "x + y " << sum << " channel " << channel;
      const bool rising = kEnd[channel] > kStart[channel];
      // Red and blue rise while green falls. Equal neighbours are allowed, since red has 167 steps
      // to spread over 510 sums.
      EXPECT_TRUE(rising ? colour[channel] >= previous[channel] : colour[channel] <= previous[channel])
          << "x + y " << sum << " channel " << channel;
    }
    previous = colour;
  }
}

TEST(DefaultWindowIcon, EqualsTheDecodedProgramIcon) {
  png_image image{};
  // libpng expects a zeroed structure with the version set before the first read call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, NOVRA_SOURCE_DIR "/icons/icon.png"), 0) << image.message;
  // Set between the two read calls: PNG_IMAGE_SIZE depends on the format, and the second call
  // converts the pixels to it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> decoded(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, the same layout as in icon.rgba.
  ASSERT_NE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr), 0) << image.message;

  const WindowIcon icon = default_window_icon();
  EXPECT_EQ(image.width, icon.width);
  EXPECT_EQ(image.height, icon.height);
  EXPECT_TRUE(std::ranges::equal(decoded, icon.rgba));
}

}  // namespace
}  // namespace novra::context
