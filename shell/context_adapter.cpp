/*
 * Turns the application context into the plain values that the shell's set-up reads.
 * shell_config_from passes each window record to window_setup_from, which gets the start address
 * from first_address and the proxy from proxy_server_of. The first error ends the whole
 * conversion, so a caller gets either a complete configuration or none. Later steps add the fixed
 * runtime path and the icon where the context has them.
 */
#include "shell/context_adapter.h"

#include <variant>

#include "shell/own_origin_base.h"
#include "web/url/url.h"

namespace novra::shell {
namespace {

// Joins several lambdas into one visitor. std::visit must be able to call it with each
// alternative, so a new kind of window address without its own lambda fails to compile.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 16, used for fuzzing).
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

constexpr std::uint16_t kSocksDefaultPort = 1080;

ProxyServer proxy_server_of(const web::Url& url) {
  const bool socks = url.scheme() == "socks5";
  const auto port = url.port_number()
                        ? url.port_number()
                        : (socks ? std::optional(kSocksDefaultPort) : web::default_port(url.scheme_kind()));
  return {.kind = socks ? ProxyServer::Kind::socks5 : ProxyServer::Kind::http,
          .host = url.hostname(),
          .port = port.value_or(80)};
}

}  // namespace

std::expected<std::string, Error> first_address(const context::WindowConfig& window,
                                                const context::BuildConfig& build) {
  return std::visit(Overloaded{
                        [](const context::ExternalUrl& external) -> std::expected<std::string, Error> {
                          return external.url.href();
                        },
                        [](const context::CustomSchemeUrl& custom) -> std::expected<std::string, Error> {
                          return custom.url.href();
                        },
                        [&](const context::AppPath& app_path) -> std::expected<std::string, Error> {
                          // Null both when no front-end source is set and when it is something
                          // other than a URL; the own origin is the base in either case.
                          const auto* frontend_url =
                              build.frontend_dist ? std::get_if<web::Url>(&*build.frontend_dist) : nullptr;
                          auto base = frontend_url ? std::expected<web::Url, Error>(*frontend_url)
                                                   : web::parse_url(own_origin_base(window.use_https_scheme));
                          if (!base) return std::unexpected(std::move(base.error()));
                          if (app_path.path == context::kDefaultAppPath) return base->href();
                          // Resolved by URL rules, not by joining strings: with a base ending in
                          // "/", "settings.html" lands directly below it. Without that slash it
                          // would replace the base's last path segment.
                          auto joined = web::parse_url(app_path.path, &*base);
                          if (!joined)
                            return std::unexpected(Error{"window `" + window.label +
                                                         "` has an app path that is not a "
                                                         "valid relative address: " +
                                                         app_path.path});
                          return joined->href();
                        },
                    },
                    window.url);
}

std::expected<WindowSetup, Error> window_setup_from(const context::WindowConfig& window,
                                                    const context::BuildConfig& build) {
  auto address = first_address(window, build);
  if (!address) return std::unexpected(std::move(address.error()));
  return WindowSetup{window, std::move(*address),
                     window.proxy_url ? std::optional(proxy_server_of(*window.proxy_url)) : std::nullopt};
}

// The icon's pixels stay in the context, so the context must outlive the returned configuration.
std::expected<ShellConfig, Error> shell_config_from(const context::AppContext& context) {
  const auto& config = context.config;
  ShellConfig shell_config;
  shell_config.identifier = config.identity.identifier;
  for (const auto& window : config.app.windows) {
    auto setup = window_setup_from(window, config.build);
    if (!setup) return std::unexpected(std::move(setup.error()));
    shell_config.windows.push_back(std::move(*setup));
  }
  // get_if gives null for the other install modes, and the runtime path then keeps its default.
  if (const auto* fixed =
          std::get_if<context::FixedRuntimeInstall>(&config.bundle.windows.webview_install_mode))
    shell_config.fixed_runtime_path = std::filesystem::path(fixed->path);
  const auto& icon = context.window_icon;
  // An icon without pixels is no error and is left out. Otherwise four bytes per pixel are
  // required, so 32 × 32 needs 4096. Widening the width to size_t first makes the whole product
  // use that type.
  if (!icon.rgba.empty()) {
    // The platform reads exactly width × height pixels from the span.
    if (icon.rgba.size() != std::size_t{icon.width} * icon.height * 4)
      return std::unexpected(Error{"the window icon's pixels do not match its size"});
    shell_config.window_icon = platform::IconPixels{.width = context.window_icon.width,
                                                    .height = context.window_icon.height,
                                                    .rgba = context.window_icon.rgba};
  }
  return shell_config;
}

}  // namespace novra::shell
