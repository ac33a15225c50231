/*
 * Converts between IPv6 text and eight 16-bit pieces. The parser makes one pass from left to
 * right, noting in compress where a "::" stood, and afterwards moves the pieces read since then to
 * the end of the array. The serialiser goes the other way: it picks the run of zeros to shorten
 * first, then writes the pieces around it.
 */
#include "web/url/ipv6.h"

#include <optional>
#include <utility>

#include "web/ascii.h"

namespace novra::web {

namespace {

// The end of input (-1) becomes a value outside every ASCII class.
int hex_value(int c) {
  return ascii_hex_digit_value(static_cast<char32_t>(c));
}

bool is_digit(int c) {
  return is_ascii_digit(static_cast<char32_t>(c));
}

std::unexpected<Error> invalid(const char* why) {
  return std::unexpected(Error{std::string("invalid IPv6 address: ") + why});
}

}  // namespace

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::expected<Ipv6Address, Error> parse_ipv6(std::string_view input) {
  constexpr int kEof = -1;
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  // Reading past the end yields kEof, so lookahead needs no bounds checks. The cast to unsigned
  // char keeps bytes from 0x80 up from turning negative and being taken for kEof.
  const auto at = [&](std::size_t i) {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : kEof;
  };

  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return invalid("a leading ':' must be doubled");
    pointer += 2;
    // A leading "::" uses up piece 0, which stays zero. For "::1", the 1 is first stored in piece
    // 1 and later swapped into piece 7.
    ++piece_index;
    compress = piece_index;
  }
  while (at(pointer) != kEof) {
    // Guards the writes to address below, which has just eight elements.
    if (piece_index == 8) return invalid("too many pieces");
    // A single separator is consumed after its piece further down, so a ':' met here is the second
    // half of a "::".
    if (at(pointer) == ':') {
      if (compress) return invalid("more than one '::'");
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // Stops after four digits. A fifth one fails the separator test below as an unexpected
    // character.
    while (length < 4 && hex_value(at(pointer)) >= 0) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(at(pointer)));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      if (length == 0) return invalid("IPv4 part without digits");
      // The digits just read as hex were really the first decimal number, so go back and read them
      // again.
      pointer -= length;
      // The dotted form fills two pieces, so it can start at piece 6 at the latest.
      if (piece_index > 6) return invalid("no room for an IPv4 part");
      int numbers_seen = 0;
      while (at(pointer) != kEof) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return invalid("malformed IPv4 part");
          }
        }
        if (!is_digit(at(pointer))) return invalid("malformed IPv4 part");
        while (is_digit(at(pointer))) {
          const auto number = static_cast<unsigned>(at(pointer) - '0');
          if (!ipv4_piece) {
            // An unset ipv4_piece marks the first digit, which lets "0" pass while "01" is
            // refused.
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return invalid("IPv4 part with a leading zero");
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return invalid("IPv4 part exceeds 255");
          ++pointer;
        }
        // Two numbers share a piece, high byte first: 192.168 gives 192 * 256 + 168 = 0xC0A8. The
        // index therefore moves on after the second and fourth numbers.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return invalid("IPv4 part has too few numbers");
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      if (at(pointer) == kEof) return invalid("trailing ':'");
    } else if (at(pointer) != kEof) {
      return invalid("unexpected character");
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    // Moves the pieces after the "::" to the end, last one first. "1::2" has 2 in piece 2 with
    // compress = 2 and piece_index = 3, so one swap puts it in piece 7 and leaves zeros between.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return invalid("too few pieces");
  }
  return address;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const Ipv6Address& address) {
  // Find the first longest run of at least two zero pieces.
  std::optional<std::size_t> compress;
  // Starting at 1 with a strict comparison leaves a single zero piece uncompressed and lets the
  // earlier of two equal runs win.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > best_length) {
      best_length = end - i;
      compress = i;
    }
    i = end;
  }
  static constexpr char kLowerHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < 8; ++i) {
    if (compress && i == *compress) {
      // After an earlier piece, one ':' is already written, so a second completes the "::". At the
      // start both are needed.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (address[i] >> shift) & 0xF;
      // Skips leading zeros, but the last digit is written regardless, so a zero piece prints as
      // "0".
      if (digit != 0 || started || shift == 0) {
        out += kLowerHex[digit];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace novra::web
