/*
 * Turns the host text of a URL into its serialised form, or an error. Bracketed text goes through
 * the IPv6 parser and back to text, and an opaque host is checked and percent-encoded. Other input
 * is percent-decoded, converted to an ASCII domain and checked, and is then read as IPv4 if it
 * ends in a number.
 */
#include "web/url/host.h"

#include <algorithm>

#include "web/url/domain_to_ascii.h"
#include "web/url/ipv4.h"
#include "web/url/ipv6.h"
#include "web/url/percent_encoding.h"
#include "web/url/url.h"

namespace novra::web {

namespace {

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::expected<std::string, Error> parse_opaque_host(std::string_view input) {
  // '%' is neither forbidden here nor in the c0_control set, so an escape already present, such as
  // "%41", stays as written.
  if (std::ranges::any_of(
          input, [](char c) { return is_forbidden_host_code_point(static_cast<unsigned char>(c)); })) {
    return std::unexpected(Error{"host contains a forbidden code point"});
  }
  std::string out;
  append_percent_encoded(out, input, PercentEncodeSet::c0_control);
  return out;
}

}  // namespace

// https://url.spec.whatwg.org/#forbidden-host-code-point
bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// https://url.spec.whatwg.org/#concept-host-parser
std::expected<std::string, Error> parse_host(std::string_view input, bool is_opaque) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 2) {
      return std::unexpected(Error{"IPv6 host is missing its closing bracket"});
    }
    // Parsing and serialising again gives different spellings one form: "[0:0::1]" becomes
    // "[::1]".
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(address.error());
    std::string serialized = "[";
    serialized += serialize_ipv6(*address);
    serialized += ']';
    return serialized;
  }
  if (is_opaque) return parse_opaque_host(input);

  // Decoding has to precede the forbidden check, so that "a%2Fb" is seen as "a/b" and refused. A
  // '%' that is still there after this single pass is refused too.
  const std::string domain = percent_decode_utf8_lossy(input);
  auto ascii_domain = domain_to_ascii(domain, false);
  if (!ascii_domain) return std::unexpected(ascii_domain.error());
  if (std::ranges::any_of(*ascii_domain, [](char c) {
        return is_forbidden_domain_code_point(static_cast<unsigned char>(c));
      })) {
    return std::unexpected(Error{"domain contains a forbidden code point"});
  }
  if (ends_in_a_number(*ascii_domain)) {
    auto address = parse_ipv4(*ascii_domain);
    if (!address) return std::unexpected(address.error());
    return serialize_ipv4(*address);
  }
  return std::move(*ascii_domain);
}

}  // namespace novra::web
