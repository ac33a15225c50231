// Arbitrary bytes through the URL parser, with and without a base, and through the setters:
// every result must serialise to an href that parses back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/url/url.h"

namespace {

using novra::web::parse_url;
using novra::web::Url;

void require_round_trip(const Url& url, const char* what) {
  const std::string href = url.href();
  auto again = parse_url(href);
  if (!again || again->href() != href) {
    std::fprintf(stderr, "%s: href %s does not round-trip (%s)\n", what, href.c_str(),
                 again ? again->href().c_str() : again.error().message.c_str());
    std::abort();
  }
}

const Url& base() {
  static const Url url = *parse_url("https://user:pass@example.com:8080/a/b/c?q#f");
  return url;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto url = parse_url(input)) require_round_trip(*url, "parse");
  if (auto url = parse_url(input, &base())) require_round_trip(*url, "parse with base");

  // The first byte picks a setter; the rest is its value.
  if (size > 0) {
    Url url = base();
    const std::string_view value = input.substr(1);
    switch (data[0] % 9) {
      case 0:
        url.set_protocol(value);
        break;
      case 1:
        url.set_username(value);
        break;
      case 2:
        url.set_password(value);
        break;
      case 3:
        url.set_host(value);
        break;
      case 4:
        url.set_hostname(value);
        break;
      case 5:
        url.set_port(value);
        break;
      case 6:
        url.set_pathname(value);
        break;
      case 7:
        url.set_search(value);
        break;
      default:
        url.set_hash(value);
        break;
    }
    require_round_trip(url, "setter");
  }
  return 0;
}
