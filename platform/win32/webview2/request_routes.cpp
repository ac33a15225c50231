#include "platform/win32/webview2/request_routes.h"

#include "web/url/url.h"

namespace novra::webview2 {
namespace {

constexpr std::string_view kReservedDomain = ".localhost";

}  // namespace

std::vector<std::string> scheme_request_filters(std::string_view name) {
  std::vector<std::string> filters;
  for (const std::string_view scheme : {"http", "https"}) {
    const std::string host = std::string(scheme) + "://" + std::string(name) + std::string(kReservedDomain);
    // The engine matches its normalised address, which keeps a port only when it is not the default.
    filters.push_back(host + "/*");
    filters.push_back(host + ":*");
  }
  return filters;
}

bool is_scheme_request(std::string_view address, std::string_view name) {
  const auto url = web::parse_url(address);
  if (!url || (url->scheme() != "http" && url->scheme() != "https") || !url->host_record()) return false;
  const std::string_view host = *url->host_record();
  return host.size() == name.size() + kReservedDomain.size() && host.starts_with(name) &&
         host.ends_with(kReservedDomain);
}

}  // namespace novra::webview2
