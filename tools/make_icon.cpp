// Draws the program icon and writes icons/icon.png and icons/icon.ico. Run by hand when the
// picture changes; its outputs are kept in the repository.
//
//   make_icon <output folder>

#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSize = 256;
constexpr int kLastDiagonal = 2 * (kSize - 1);  // x + y of the bottom-right pixel

struct Rgb {
  int red, green, blue;
};
constexpr Rgb kTopLeft{0x00, 0xFF, 0xD1};
constexpr Rgb kBottomRight{0xA7, 0x56, 0xF7};

// Straight blend by x + y. Rounding half away from zero puts #54AAE4 on the middle diagonal.
std::uint8_t blend(int start, int end, int diagonal) {
  return static_cast<std::uint8_t>(start + std::lround(double(end - start) * diagonal / kLastDiagonal));
}

std::vector<std::uint8_t> gradient_rgb() {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(std::size_t{kSize} * kSize * 3);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) {
      const int diagonal = static_cast<int>(x + y);
      pixels.push_back(blend(kTopLeft.red, kBottomRight.red, diagonal));
      pixels.push_back(blend(kTopLeft.green, kBottomRight.green, diagonal));
      pixels.push_back(blend(kTopLeft.blue, kBottomRight.blue, diagonal));
    }
  }
  return pixels;
}

void append_to(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// An 8-bit RGB PNG with only the critical chunks, its image data in a single IDAT.
bool encode_png(const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_to, nullptr);
  // A buffer larger than the compressed picture keeps the image data in one chunk.
  png_set_compression_buffer_size(png, 1 << 20);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgb.data() + std::size_t{y} * kSize * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon file with one 256 x 256 entry that holds the PNG as it is.
std::vector<std::uint8_t> icon_file(const std::vector<std::uint8_t>& png) {
  constexpr std::uint32_t kDirectorySize = 6 + 16;
  std::vector<std::uint8_t> out;
  put_le(out, 0, 2);  // reserved
  put_le(out, 1, 2);  // type: icon
  put_le(out, 1, 2);  // one image
  out.push_back(0);   // width 0 means 256
  out.push_back(0);   // height 0 means 256
  out.push_back(0);   // no palette
  out.push_back(0);   // reserved
  put_le(out, 1, 2);  // planes
  put_le(out, 32, 2);
  put_le(out, static_cast<std::uint32_t>(png.size()), 4);
  put_le(out, kDirectorySize, 4);
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<std::uint8_t> png;
  if (!encode_png(gradient_rgb(), png)) {
    std::fprintf(stderr, "make_icon: PNG encoding failed\n");
    return 1;
  }
  if (!write_file(folder / "icon.png", png) || !write_file(folder / "icon.ico", icon_file(png))) {
    std::fprintf(stderr, "make_icon: cannot write into %s\n", folder.string().c_str());
    return 1;
  }
  return 0;
}
