/*
 * Answers requests for the program's own pages by turning the request address into asset keys and
 * looking them up. serve_own_origin brings the address to its internal form, cuts query and
 * fragment, strips the origin prefix and passes the rest to resolve_asset, which tries several
 * keys in turn. The name and the bytes found then decide the content type; a miss becomes a 500
 * response with a text body. The asset source comes in as a callable, so the provider overload
 * only wraps its lookup.
 */
#include "shell/own_origin.h"

#include <array>
#include <utility>

#include "shell/bridge/names.h"
#include "shell/joined_text.h"
#include "web/mime/sniff.h"
#include "web/url/url.h"
#include "web/utf8.h"

namespace novra::shell {
namespace {

// The outside form of the own origin as far as the reserved word and its ".", and the start
// of the internal form it is rewritten to.
constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kHostDot = ".";
constexpr std::string_view kOutsideOwnPrefix = JoinedText<kHttpPrefix, kOwnSchemeWord, kHostDot>::value;
constexpr std::string_view kInternalOwnPrefix = JoinedText<kOwnSchemeWord, kSchemeSeparator>::value;
constexpr std::string_view kIndexName = "index.html";
constexpr std::string_view kAssetNotFound = "asset not found: ";

struct ResolvedAsset {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Sets name before any lookup, so the caller can quote it even when nothing is found. The result
// carries the name that was asked for, not the key that matched.
std::optional<ResolvedAsset> resolve_asset(const AssetLookup& lookup, std::string_view request_path,
                                           std::string& name) {
  // Done before decoding, so an encoded slash at the end stays part of the name. A path of "/"
  // becomes empty here and so resolves to the index page.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string decoded = web::percent_decode_utf8_lossy(request_path);
  if (decoded.empty()) {
    name = kIndexName;
  } else {
    name = decoded.front() == '/' ? decoded.substr(1) : std::move(decoded);
  }

  // For "/about" the keys are "/about", "/about.html", "/about/index.html" and "/index.html", in
  // that order. The last one means an unknown path gets the index page, so a lookup fails only
  // when that page is absent too.
  const std::array<std::string, 4> tries = {asset_key_of(name), asset_key_of(name + ".html"),
                                            asset_key_of(name + "/index.html"), asset_key_of(kIndexName)};
  for (const std::string& asset_path : tries) {
    auto bytes = lookup(asset_path);
    if (!bytes) continue;
    // Tests the key that matched rather than name, so "about" served from "/about.html" is decoded
    // as well.
    if (asset_path.ends_with(".html")) {
      // Served as UTF-8 text: each invalid subpart becomes U+FFFD, as a browser would decode it.
      const std::string text =
          web::utf8_decode_lossy({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
      bytes->assign(text.begin(), text.end());
    }
    return ResolvedAsset{name, std::move(*bytes)};
  }
  return std::nullopt;
}

std::string_view content_type_by_ending(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kByEnding[] = {
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  // A name with no dot, such as "about", counts as HTML, as does an ending missing from the table;
  // the comparison is case-sensitive.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view ending = name.substr(dot + 1);
  for (const auto& [known, type] : kByEnding) {
    if (ending == known) return type;
  }
  return "text/html";
}

HttpResponse failure_response(std::string_view message, std::string_view window_origin) {
  HttpResponse response;
  response.status = 500;
  response.headers = {{"Content-Type", "text/plain"},
                      {"Access-Control-Allow-Origin", std::string(window_origin)}};
  response.body.assign(message.begin(), message.end());
  return response;
}

}  // namespace

std::string to_internal_address(std::string_view address) {
  std::string result;
  result.reserve(address.size());
  while (!address.empty()) {
    const auto at = address.find(kOutsideOwnPrefix);
    if (at == std::string_view::npos) break;
    result.append(address.substr(0, at));
    result.append(kInternalOwnPrefix);
    address.remove_prefix(at + kOutsideOwnPrefix.size());
  }
  result.append(address);
  return result;
}

std::string asset_key_of(std::string_view name) {
  std::string key = "/";
  // Each kept component is added with a slash after it: "a//./b\c.js" becomes "/a/b/c.js/" before
  // the final slash is removed.
  while (!name.empty()) {
    const auto separator = name.find_first_of("/\\");
    const std::string_view component = name.substr(0, separator);
    if (!component.empty() && component != ".") {
      key.append(component);
      key.push_back('/');
    }
    if (separator == std::string_view::npos) break;
    name.remove_prefix(separator + 1);
  }
  // An empty name leaves just "/", which must keep its slash.
  if (key.size() > 1) key.pop_back();
  return key;
}

std::string_view own_origin_content_type(std::string_view name, std::span<const std::uint8_t> body) {
  // SVG is XML text, which sniffing would at best report as generic XML or plain text, so its type
  // comes from the ending.
  if (!name.ends_with(".svg")) {
    const std::string_view sniffed = web::identify_unknown_mime_type(body, /*sniff_scriptable=*/true);
    // The sniffer's two fall-back answers say only "text" or "binary": the ending knows better.
    if (sniffed != "text/plain" && sniffed != "application/octet-stream") return sniffed;
  }
  return content_type_by_ending(name);
}

HttpResponse serve_own_origin(const AssetLookup& lookup, const HttpRequest& request,
                              std::string_view window_origin) {
  std::string address = to_internal_address(request.url);
  // The cut comes before percent-decoding, so an encoded "?" or "#" remains part of the asset
  // name.
  address.resize(without_query_and_fragment(address).size());
  // Stays empty when the address is not under the own origin's prefix, which resolves to the index
  // page.
  std::string_view request_path;
  if (std::string_view{address}.starts_with(kOwnOriginInternalPrefix)) {
    request_path = std::string_view{address}.substr(kOwnOriginInternalPrefix.size());
  }

  std::string name;
  auto asset = resolve_asset(lookup, request_path, name);
  if (!asset) return failure_response(std::string(kAssetNotFound) + name, window_origin);

  HttpResponse response;
  response.status = 200;
  // No extra headers and no content-security policy are configured for this origin.
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(window_origin));
  response.headers.emplace_back("Content-Type",
                                std::string(own_origin_content_type(asset->name, asset->bytes)));
  // The bytes are moved out last because the content type above is read from them.
  response.body = std::move(asset->bytes);
  return response;
}

HttpResponse serve_own_origin(const context::AssetProvider& assets, const HttpRequest& request,
                              std::string_view window_origin) {
  return serve_own_origin([&assets](std::string_view asset_path) { return assets.lookup(asset_path); },
                          request, window_origin);
}

}  // namespace novra::shell
