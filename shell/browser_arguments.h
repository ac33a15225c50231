#pragma once

// The browser-process arguments of a web view's engine environment (Chromium engines).

#include <cstdint>
#include <optional>
#include <string>

namespace novra::shell {

struct ProxyServer {
  enum class Kind { http, socks5 };
  Kind kind = Kind::http;
  std::string host;  // as serialised in a URL (an IPv6 address keeps its brackets)
  std::uint16_t port = 0;
};

// "http://host:port" or "socks5://host:port".
std::string proxy_address(const ProxyServer& proxy);

// The window's own arguments when it gives any, else the shell's default switches; then the
// autoplay switch, always; then the proxy switch when a proxy is configured.
std::string browser_arguments(const std::optional<std::string>& additional_arguments,
                              const std::optional<ProxyServer>& proxy);

}  // namespace novra::shell
