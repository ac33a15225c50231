#pragma once

// Bytes from the operating system's cryptographic random source. Defined once per platform.

#include <cstdint>
#include <expected>
#include <span>

#include "web/error.h"

namespace novra::process {

// Fills every byte of out, or fails without a partial result being usable.
std::expected<void, Error> fill_random_bytes(std::span<std::uint8_t> out);

}  // namespace novra::process
