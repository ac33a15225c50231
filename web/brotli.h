#pragma once

// Brotli (RFC 7932) over whole buffers, on the reference library.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "web/error.h"

namespace novra::web {

// Largest output brotli_decompress will produce. A hostile stream can claim gigabytes from a
// few bytes; nothing this program embeds comes near this size.
inline constexpr std::size_t kBrotliMaxDecodedSize = std::size_t{64} << 20;  // 64 MiB

// Decodes one complete stream into a new buffer whose capacity starts at the stream's size
// and grows as needed. A corrupt stream, one cut short, one with bytes after its end, or one
// decoding to more than kBrotliMaxDecodedSize gives an error and no bytes at all.
std::expected<std::vector<std::uint8_t>, Error> brotli_decompress(std::span<const std::uint8_t> stream);

// The same with a caller's own limit on the decoded size.
std::expected<std::vector<std::uint8_t>, Error> brotli_decompress(std::span<const std::uint8_t> stream,
                                                                  std::size_t max_decoded_size);

// Encodes data as one stream. quality 0..11, window_bits 10..24 (the encoder's own limits).
std::expected<std::vector<std::uint8_t>, Error> brotli_compress(std::span<const std::uint8_t> data,
                                                                int quality, int window_bits);

}  // namespace novra::web
