#pragma once

// Domain to ASCII: the portable steps, around the IDNA processing that each operating-system
// folder of platform/ supplies (libidn2 on Linux, IdnToAscii on Windows).

#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::web {

// https://url.spec.whatwg.org/#concept-domain-to-ascii
std::expected<std::string, Error> domain_to_ascii(std::string_view domain, bool be_strict);

// UTS #46 ToASCII (non-transitional) of a domain that holds no NUL; be_strict adds the STD3
// rules. The result is lower-case ASCII. Defined once per operating system.
std::expected<std::string, Error> idna_to_ascii(std::string_view domain, bool be_strict);

}  // namespace novra::web
