/*
 * Turns a block of RGBA pixels into a system icon. The size and byte count are checked first, then
 * the pixels are reordered into a colour bitmap, which is joined with a mask. Both bitmaps are
 * temporary and freed on every return, so the caller owns nothing but the finished icon.
 */
#include "platform/win32/window_icon_win32.h"

#include <memory>
#include <type_traits>

namespace novra::platform::win32 {
namespace {

// Lets unique_ptr release a GDI handle with DeleteObject; it is not called for a null handle.
struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// Windows takes icon sizes as int and allocates the bitmap; a picture larger than this is
// not an icon.
constexpr std::uint32_t kLargestIconSide = 1024;

}  // namespace

std::expected<OwnedIcon, Error> make_icon(const IconPixels& pixels) {
  // Must come before the arithmetic and casts below: within these bounds a picture has at most
  // 1024 * 1024 * 4 = 4194304 bytes.
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > kLargestIconSide ||
      pixels.height > kLargestIconSide)
    return std::unexpected(Error{"the window icon has no usable size"});
  const std::size_t pixel_count = std::size_t{pixels.width} * pixels.height;
  // The copy loop relies on this exact length, for example 4096 bytes for 32 by 32 pixels.
  if (pixels.rgba.size() != pixel_count * 4)
    return std::unexpected(Error{"the window icon's pixels do not match its size"});

  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(pixels.width);
  header.bV5Height = -static_cast<LONG>(pixels.height);  // negative: rows from the top
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;

  void* bits = nullptr;
  // The section allocates the pixel memory itself and points bits at it, so bits is valid only
  // while colour lives.
  const OwnedBitmap colour(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header),
                                            DIB_RGB_COLORS, &bits, nullptr, 0));
  if (colour == nullptr || bits == nullptr) return std::unexpected(Error{"no memory for the window icon"});
  auto* bgra = static_cast<std::uint8_t*>(bits);
  // Red and blue trade places: 10 20 30 FF becomes 30 20 10 FF. Rows of 32-bit pixels need no
  // padding, so one index covers the whole picture.
  for (std::size_t index = 0; index < pixel_count; ++index) {
    const std::uint8_t* rgba = pixels.rgba.data() + index * 4;
    bgra[index * 4 + 0] = rgba[2];
    bgra[index * 4 + 1] = rgba[1];
    bgra[index * 4 + 2] = rgba[0];
    bgra[index * 4 + 3] = rgba[3];
  }
  // The alpha channel decides transparency; the mask is required but unused.
  const OwnedBitmap mask(
      CreateBitmap(static_cast<int>(pixels.width), static_cast<int>(pixels.height), 1, 1, nullptr));
  if (mask == nullptr) return std::unexpected(Error{"no memory for the window icon's mask"});

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour.get();
  info.hbmMask = mask.get();
  // The system copies both bitmaps into the icon, which is why they can be deleted afterwards.
  const HICON icon = CreateIconIndirect(&info);
  if (icon == nullptr) return std::unexpected(Error{"creating the window icon failed"});
  return OwnedIcon(icon);
}

}  // namespace novra::platform::win32
