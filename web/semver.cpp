/*
 * Turns version text into a SemVer and back. parse_semver cuts off the build part at the first
 * '+', then the pre-release at the first '-', and what is left must be three dotted numbers. The
 * helpers return just a short reason on failure, which parse_semver passes to semver_error so the
 * message also quotes the whole input. to_string joins the stored parts in the same order.
 */
#include "web/semver.h"

#include <limits>

#include "web/ascii.h"

namespace novra::web {
namespace {

bool is_identifier_char(char c) {
  return is_ascii_alphanumeric(c) || c == '-';
}

bool all_digits(std::string_view text) {
  for (char c : text)
    if (!is_ascii_digit(c)) return false;
  return true;
}

std::unexpected<Error> semver_error(std::string_view text, std::string_view why) {
  return std::unexpected(
      Error{"invalid semantic version \"" + std::string(text) + "\": " + std::string(why)});
}

// Reads a numeric version part: digits only, no leading zero, fits in 64 bits.
std::expected<std::uint64_t, std::string_view> parse_number(std::string_view digits) {
  // The empty case needs its own test because all_digits returns true for empty text.
  if (digits.empty() || !all_digits(digits)) return std::unexpected("version numbers are decimal digits");
  if (digits.size() > 1 && digits[0] == '0') return std::unexpected("version numbers have no leading zero");
  std::uint64_t value = 0;
  for (char c : digits) {
    auto digit = static_cast<std::uint64_t>(c - '0');
    // The test comes before the multiplication because unsigned overflow would wrap silently. With
    // value at 1844674407370955161, a digit 5 still fits and gives the 64-bit maximum, while a
    // digit 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      return std::unexpected("version number exceeds 64 bits");
    value = value * 10 + digit;
  }
  return value;
}

// Splits dot-separated identifiers; each must be a non-empty run of [0-9A-Za-z-].
std::expected<std::vector<std::string>, std::string_view> parse_identifiers(
    std::string_view text, bool numeric_without_leading_zero) {
  std::vector<std::string> identifiers;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    // A count of npos takes the rest of the text. After a trailing dot, as in "a.", start equals
    // the size, so substr yields an empty view and the next test refuses it.
    std::string_view identifier = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (identifier.empty()) return std::unexpected("empty identifier");
    for (char c : identifier)
      if (!is_identifier_char(c)) return std::unexpected("identifiers are made of [0-9A-Za-z-]");
    // Refuses "01" but lets "0" and "01a" through. Build identifiers are parsed with the flag off,
    // so "001" is accepted there.
    if (numeric_without_leading_zero && identifier.size() > 1 && identifier[0] == '0' &&
        all_digits(identifier))
      return std::unexpected("numeric pre-release identifiers have no leading zero");
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) return identifiers;
    start = dot + 1;
  }
}

}  // namespace

std::string SemVer::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  auto append = [&text](char lead, const std::vector<std::string>& identifiers) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
      // The lead character goes in front of the first identifier alone, so an empty list adds
      // nothing, not even a bare '-' or '+'.
      text += i == 0 ? lead : '.';
      text += identifiers[i];
    }
  };
  append('-', pre_release);
  append('+', build);
  return text;
}

// https://semver.org/#backusnaur-form-grammar-for-valid-semver-versions
std::expected<SemVer, Error> parse_semver(std::string_view text) {
  std::string_view rest = text;
  std::string_view build_text;
  bool has_build = false;
  // The '+' must be cut before the '-' is looked for, since build text may hold dashes:
  // "1.0.0+a-b" has build "a-b" and no pre-release.
  if (std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    build_text = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    // The flag tells "1.0.0+" from "1.0.0": with it set, the empty text reaches parse_identifiers
    // and is refused.
    has_build = true;
  }
  std::string_view pre_release_text;
  bool has_pre_release = false;
  if (std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    pre_release_text = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    has_pre_release = true;
  }

  SemVer version;
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t dot = rest.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return semver_error(text, "expected MAJOR.MINOR.PATCH");
    auto number = parse_number(rest.substr(0, dot));
    if (!number) return semver_error(text, number.error());
    *parts[i] = *number;
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  }
  if (has_pre_release) {
    auto identifiers = parse_identifiers(pre_release_text, true);
    if (!identifiers) return semver_error(text, identifiers.error());
    version.pre_release = std::move(*identifiers);
  }
  if (has_build) {
    auto identifiers = parse_identifiers(build_text, false);
    if (!identifiers) return semver_error(text, identifiers.error());
    version.build = std::move(*identifiers);
  }
  return version;
}

}  // namespace novra::web
