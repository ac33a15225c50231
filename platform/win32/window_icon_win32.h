#pragma once

#include <expected>

#include "platform/platform.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {

// An icon handle with one owner.
class OwnedIcon {
 public:
  OwnedIcon() = default;
  explicit OwnedIcon(HICON icon) : icon_(icon) {}
  ~OwnedIcon() {
    if (icon_ != nullptr) DestroyIcon(icon_);
  }
  OwnedIcon(OwnedIcon&& other) noexcept : icon_(std::exchange(other.icon_, nullptr)) {}
  OwnedIcon& operator=(OwnedIcon&& other) noexcept {
    std::swap(icon_, other.icon_);
    return *this;
  }
  HICON get() const { return icon_; }

 private:
  HICON icon_ = nullptr;
};

// An icon made from RGBA pixels (rows from the top), through a top-down 32-bit BGRA bitmap.
std::expected<OwnedIcon, Error> make_icon(const IconPixels& pixels);

}  // namespace novra::platform::win32
