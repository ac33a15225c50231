#include "shell/window_origin.h"

#include "web/url/url.h"

namespace novra::shell {
namespace {

// Scheme of the own origin as pages see it; the https variant is not configured.
constexpr std::string_view kOwnOriginScheme = "http";

}  // namespace

std::string window_origin_of(std::string_view configured_address) {
  auto url = web::parse_url(configured_address);
  if (!url || url->scheme() == "data") return "null";
  if (url->scheme() == "http" || url->scheme() == "https") {
    // host() carries ":port" only for a port that is not the scheme's default.
    return url->scheme() + "://" + url->host();
  }
  return std::string(kOwnOriginScheme) + "://" + url->scheme() + ".localhost";
}

}  // namespace novra::shell
