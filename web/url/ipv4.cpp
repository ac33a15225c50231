/*
 * Recognises, parses and prints IPv4 hosts in the loose forms that URLs allow. ends_in_a_number
 * decides whether a host must be an address, and parse_ipv4 then turns its one to four parts into
 * a 32-bit value. Both split on dots and drop one empty part at the end, so a trailing dot makes
 * no difference to either.
 */
#include "web/url/ipv4.h"

#include <optional>
#include <vector>

#include "web/ascii.h"

namespace novra::web {

namespace {

// Text with n dots gives n + 1 parts, and empty text gives one empty part, so callers can use
// back() without checking for an empty vector.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// Hex digits too large for the radix become -1, so '8' is refused in an octal part and 'a' in a
// decimal one.
int digit_value(char c, int radix) {
  const int value = ascii_hex_digit_value(c);
  return value < radix ? value : -1;
}

// Values above this cannot be a valid address part; larger inputs saturate here so that a
// long run of digits cannot overflow.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

// https://url.spec.whatwg.org/#ipv4-number-parser
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // The prefix picks the radix: "0x10" is 16 and "010" is 8. A lone "0" is too short for either
  // prefix and stays decimal, while "0x" has no digits left and yields 0.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Clamping each round keeps the next product far below 64 bits, and the clamped value still
    // fails the range checks in parse_ipv4, whose largest limit is 2^32.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view host) {
  std::vector<std::string_view> parts = split_on_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // Catches digit runs such as "09", which parse_ipv4_number refuses as octal. The host then
  // counts as numeric and parse_ipv4 rejects it, instead of it passing as a domain.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::expected<std::uint32_t, Error> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected(Error{"IPv4 address has more than four parts"});
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::unexpected(Error{"IPv4 address part is not a number"});
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::unexpected(Error{"IPv4 address part exceeds 255"});
  }
  // The last part fills all the bytes that the earlier parts leave over. For "127.1" the limit is
  // 2^24 and the result is 127 << 24 plus 1, which is 127.0.0.1. The check for more than four
  // parts above keeps this shift at 8 or more.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected(Error{"IPv4 address is out of range"});
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) out += '.';
  }
  return out;
}

}  // namespace novra::web
