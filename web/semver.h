#pragma once

// Semantic Versioning 2.0.0, strict: "MAJOR.MINOR.PATCH[-PRE.RELEASE][+BUILD.META]".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"

namespace novra::web {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers, in order
  std::vector<std::string> build;        // dot-separated identifiers, in order

  std::string to_string() const;

  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Numbers must fit in 64 bits and carry no leading zero; identifiers are non-empty runs of
// [0-9A-Za-z-], and numeric pre-release identifiers carry no leading zero either.
std::expected<SemVer, Error> parse_semver(std::string_view text);

}  // namespace novra::web
