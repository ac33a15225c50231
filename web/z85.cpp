/*
 * Converts between bytes and Z85 text, four bytes to five characters. Both directions treat a
 * group as one big-endian 32-bit number written in base 85, most significant digit first. There is
 * no padding, so a length that does not fill whole groups is an error, and empty input gives empty
 * output.
 */
#include "web/z85.h"

#include <array>

namespace novra::web {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
// Encoding indexes the alphabet with value % 85, so a missing character would cause a read past
// its end.
static_assert(kAlphabet.size() == 85);

// Digits run from 0 to 84, so this value cannot be mistaken for one.
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}
constexpr auto kDecodeTable = make_decode_table();

}  // namespace

// https://rfc.zeromq.org/spec/32/#formal-specification
std::expected<std::string, Error> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::unexpected(Error{"z85: input length is not a multiple of 4"});
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Remainders come out least significant first, so the group is filled from its end. Bytes 00
    // 00 00 56 hold 86 = 1 * 85 + 1 and give "00011".
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

// https://rfc.zeromq.org/spec/32/#formal-specification
std::expected<std::vector<std::uint8_t>, Error> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) return std::unexpected(Error{"z85: text length is not a multiple of 5"});
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    std::uint64_t value = 0;  // 85^5 - 1 exceeds 32 bits, so check against 2^32 in 64 bits
    for (std::size_t k = 0; k < 5; ++k) {
      // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
      std::uint8_t digit = kDecodeTable[static_cast<unsigned char>(text[i + k])];
      if (digit == kNotInAlphabet) return std::unexpected(Error{"z85: character outside the alphabet"});
      value = value * 85 + digit;
    }
    // "%nSc0" is the largest group accepted, giving FF FF FF FF; "%nSc1" would be 2^32. An error
    // discards the bytes decoded so far.
    if (value > 0xFFFFFFFFu) return std::unexpected(Error{"z85: group exceeds 32 bits"});
    // Each cast keeps the low eight bits, so the bytes come out in the order z85_encode read them.
    bytes.push_back(static_cast<std::uint8_t>(value >> 24));
    bytes.push_back(static_cast<std::uint8_t>(value >> 16));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

}  // namespace novra::web
