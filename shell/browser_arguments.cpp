/*
 * Builds the browser process's switch string by plain appending, so the pieces keep the order in
 * which they are added.
 */
#include "shell/browser_arguments.h"

#include <string_view>

namespace novra::shell {
namespace {

constexpr std::string_view kDefaultArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
// The leading space, here and in the proxy switch, keeps appended switches apart; without it two
// would run together.
constexpr std::string_view kAutoplaySwitch = " --autoplay-policy=no-user-gesture-required";
constexpr std::string_view kProxySwitch = " --proxy-server=";

}  // namespace

std::string proxy_address(const ProxyServer& proxy) {
  std::string address = proxy.kind == ProxyServer::Kind::socks5 ? "socks5://" : "http://";
  address += proxy.host;
  address += ':';
  address += std::to_string(proxy.port);
  return address;
}

std::string browser_arguments(const std::optional<std::string>& additional_arguments,
                              const std::optional<ProxyServer>& proxy) {
  // An engaged but empty string still counts as the window's own arguments, so the defaults stay
  // out.
  std::string arguments = additional_arguments ? *additional_arguments : std::string(kDefaultArguments);
  arguments += kAutoplaySwitch;
  if (proxy) {
    arguments += kProxySwitch;
    arguments += proxy_address(*proxy);
  }
  return arguments;
}

}  // namespace novra::shell
