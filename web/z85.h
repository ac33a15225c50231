#pragma once

// Z85, the Base-85 text encoding of ZeroMQ: each 4 bytes, read as a big-endian 32-bit number,
// become 5 characters of an 85-character alphabet, most significant first.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"

namespace novra::web {

// The length of bytes must be a multiple of 4.
std::expected<std::string, Error> z85_encode(std::span<const std::uint8_t> bytes);

// The length of text must be a multiple of 5, every character from the alphabet, and every
// group of 5 must stand for a number below 2^32.
std::expected<std::vector<std::uint8_t>, Error> z85_decode(std::string_view text);

}  // namespace novra::web
