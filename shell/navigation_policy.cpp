/*
 * Sorts a target address into shown, handed over or refused by comparing its origin and scheme
 * with what the window may show. window_origins_of builds that set from the configured address;
 * top_level_navigation parses the target, tests it by window kind, and only then looks at the
 * hand-over schemes. A target that does not parse is refused. No state is kept between calls.
 */
#include "shell/navigation_policy.h"

#include <algorithm>
#include <array>

#include "shell/own_origin_base.h"
#include "shell/window_origin.h"
#include "web/url/url.h"

namespace novra::shell {
namespace {

constexpr std::string_view kBlankPage = "about:blank";

// Schemes the desktop opens for the user, each where the address shows: a browser, a mail
// program, a dialler.
constexpr std::array<std::string_view, 4> kHandOverSchemes = {"http", "https", "mailto", "tel"};

bool is_web(const web::Url& url) {
  return url.scheme_kind() == web::SchemeKind::http || url.scheme_kind() == web::SchemeKind::https;
}

// "scheme://host[:port]" of a URL with a host, for origins the standard calls opaque (a
// scheme of the program's own).
std::string scheme_and_host(const web::Url& url) {
  // Without a host the result is empty, which is_own_origin treats as no match.
  return url.host_record() ? url.scheme() + "://" + url.host() : std::string{};
}

bool is_hand_over_scheme(const web::Url& url) {
  return std::ranges::find(kHandOverSchemes, url.scheme()) != kHandOverSchemes.end();
}

bool is_wallet_page(const WindowOrigins& origins, const web::Url& url) {
  // The scheme is tested as well because the URL standard gives a blob: address the origin of the
  // URL inside it, so equal origins alone do not prove an http(s) page.
  return is_web(url) && url.origin() == origins.wallet;
}

bool is_own_origin(const WindowOrigins& origins, const web::Url& url) {
  const std::string origin = scheme_and_host(url);
  return !origin.empty() && std::ranges::any_of(origins.own_origins, [&](const std::string& own) {
    const auto base = web::parse_url(own);
    return base && scheme_and_host(*base) == origin;
  });
}

}  // namespace

WindowOrigins window_origins_of(std::string_view configured_address) {
  WindowOrigins origins{.wallet = window_origin_of(configured_address), .own_origins = {}};
  // Where both settings give the same base, it is stored once.
  for (const bool use_https : {false, true}) {
    std::string base = own_origin_base(use_https);
    if (std::ranges::find(origins.own_origins, base) == origins.own_origins.end())
      origins.own_origins.push_back(std::move(base));
  }
  return origins;
}

bool is_hand_over_target(std::string_view target) {
  const auto url = web::parse_url(target);
  return url && is_hand_over_scheme(*url);
}

bool is_document_address(std::string_view target, const std::vector<std::string>& registered_schemes) {
  static constexpr std::array<std::string_view, 4> kDocumentSchemes = {"about", "blob", "data", "file"};
  const auto url = web::parse_url(target);
  if (!url) return false;
  return is_web(*url) || std::ranges::find(kDocumentSchemes, url->scheme()) != kDocumentSchemes.end() ||
         std::ranges::find(registered_schemes, url->scheme()) != registered_schemes.end();
}

bool is_popup_page(const WindowOrigins& origins, std::string_view target) {
  // Tested before parsing, since empty text is not a valid URL on its own.
  if (target.empty() || target == kBlankPage) return true;
  const auto url = web::parse_url(target);
  return url && is_wallet_page(origins, *url);
}

NavigationDecision top_level_navigation(const WindowOrigins& origins, WindowKind kind,
                                        std::string_view target) {
  const auto url = web::parse_url(target);
  if (!url) return {.outcome = NavigationOutcome::refuse, .close_window = false};
  // This test must precede the hand-over test: the wallet's pages are http(s) too and would
  // otherwise go to the browser.
  const bool shown = kind == WindowKind::main ? is_wallet_page(origins, *url) || is_own_origin(origins, *url)
                                              : is_popup_page(origins, target);
  if (shown) return {.outcome = NavigationOutcome::load, .close_window = false};
  if (!is_hand_over_scheme(*url)) return {.outcome = NavigationOutcome::refuse, .close_window = false};
  // A popup going to an https page of another origin is handed over and closed; one following a
  // mailto: link is handed over but stays open, as does the main window in either case.
  return {.outcome = NavigationOutcome::hand_over, .close_window = kind == WindowKind::popup && is_web(*url)};
}

}  // namespace novra::shell
