#pragma once

// UTF-8 decoding of served text: the WHATWG decoder's replacement of each maximal invalid
// subpart by U+FFFD.

#include <cstdint>
#include <span>
#include <string>

namespace novra::shell {

std::string utf8_lossy(std::span<const std::uint8_t> bytes);

}  // namespace novra::shell
