#include "web/url/domain_to_ascii.h"

#include "web/ascii.h"

namespace novra::web {

// https://url.spec.whatwg.org/#concept-domain-to-ascii
std::expected<std::string, Error> domain_to_ascii(std::string_view domain, bool be_strict) {
  // For ASCII input the non-strict form is ASCII lower-casing; Punycode labels are kept as given.
  if (!be_strict && is_ascii_text(domain)) {
    if (domain.empty()) return std::unexpected(Error{"domain is empty"});
    return ascii_lowercase(domain);
  }
  if (domain.find('\0') != std::string_view::npos) return std::unexpected(Error{"domain contains NUL"});
  auto result = idna_to_ascii(domain, be_strict);
  if (result && result->empty()) return std::unexpected(Error{"domain is empty"});
  return result;
}

}  // namespace novra::web
