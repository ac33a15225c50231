/*
 * Turns the text of URL components into the form the URL parser would store, and fills in a whole
 * init dictionary from its own members and an optional base URL. Most canonicalisers put the value
 * into a throwaway URL and read the component back; the IPv6, port and opaque path ones scan the
 * characters themselves. process_init first copies what it may inherit from the base URL, then
 * overwrites it with the given members. It handles the protocol before the others, because the
 * hostname, port and pathname steps read the resulting protocol.
 */
#include "web/url_pattern/canonicalize.h"

#include <array>

#include "web/ascii.h"
#include "web/url/url.h"
#include "web/url_pattern/parts.h"
#include "web/url_pattern/text.h"

namespace novra::web::url_pattern_detail {
namespace {

std::unexpected<Error> invalid(std::string_view component, std::string_view value) {
  return std::unexpected(
      Error{"invalid URL pattern " + std::string(component) + " \"" + std::string(value) + "\""});
}

// Callers pass addresses built from fixed pieces. The empty Url covers a failed parse, so that no
// missing value is dereferenced.
Url dummy_url(std::string_view address) {
  auto url = parse_url(address);
  return url ? *std::move(url) : Url{};
}

std::string prefixed(char prefix, std::string_view value) {
  std::string result(1, prefix);
  result.append(value);
  return result;
}

// Pattern text taken from a base URL reads as fixed text.
// https://urlpattern.spec.whatwg.org/#process-a-base-url-string
std::string process_base_url_string(std::string_view input, InitType type) {
  // Text for a URL is taken as it is. Pattern text is read as pattern syntax later, so special
  // characters of the base URL are escaped: a base path /a+b becomes /a\+b.
  if (type != InitType::pattern) return std::string(input);
  return to_utf8(escape_pattern_string(to_code_points(input)));
}

// https://urlpattern.spec.whatwg.org/#is-an-absolute-pathname
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  // In pattern text the slash may stand behind an escape or a group opening, so \/a and {/a} count
  // as absolute too. The size is checked before the second character is read.
  if (type == InitType::url || input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

}  // namespace

// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
std::expected<std::string, Error> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // The rest of the address is fixed, so a failed parse is put down to the protocol. The parser's
  // scheme is returned rather than the input, which turns HTTP into http.
  auto url = parse_url(std::string(value) + "://dummy.test");
  if (!url) return invalid("protocol", value);
  return url->scheme();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-username
std::expected<std::string, Error> canonicalize_username(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url("fake://dummy.test");
  // The setter does the percent-encoding, and this function reports no error for any value.
  url.set_username(value);
  return url.username();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-password
std::expected<std::string, Error> canonicalize_password(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url("fake://dummy.test");
  url.set_password(value);
  return url.password();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
std::expected<std::string, Error> canonicalize_hostname(std::string_view value,
                                                        std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // A missing or empty protocol is treated like a special scheme, so the domain rules apply until
  // a non-special one is known.
  const std::string scheme =
      protocol && !protocol->empty() && !is_special_scheme(*protocol) ? "fake" : "https";
  // The setter leaves the URL unchanged where the parser fails: two different hosts tell
  // a failure from a value that canonicalises to the host already there.
  Url first = dummy_url(scheme + "://first.invalid/");
  Url second = dummy_url(scheme + "://second.invalid/");
  first.set_hostname(value);
  second.set_hostname(value);
  if (first.hostname() != second.hostname()) return invalid("hostname", value);
  return first.hostname();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-ipv6-hostname
std::expected<std::string, Error> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  for (char c : value) {
    // Checks single characters, not the structure of the address: [::AB] gives [::ab], while a dot
    // is an error.
    if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') return invalid("hostname", value);
    result += to_ascii_lower(c);
  }
  return result;
}

// The URL parser's port state with a state override: leading digits, and the first other
// code point ends the port.
// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
std::expected<std::string, Error> canonicalize_port(std::string_view value,
                                                    std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  std::uint32_t port = 0;
  bool any_digit = false;
  for (char c : value) {
    if (is_ascii_tab_or_newline(c)) continue;
    if (!is_ascii_digit(c)) break;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps port at 65535 or less before the next step, so the
    // multiplication stays far below the 32-bit limit. Leading zeros vanish: 0080 gives 80.
    if (port > 65535) return invalid("port", value);
    any_digit = true;
  }
  // Text such as abc has no port in it and fails, while 80abc ended the loop at the a and keeps
  // 80.
  if (!any_digit) return invalid("port", value);
  // A scheme's default port is written as the empty string, as in a parsed URL, so https with 443
  // gives an empty port.
  if (protocol && default_port(*protocol) == port) return std::string();
  return std::to_string(port);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
std::expected<std::string, Error> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // A fake first segment keeps the parser from adding its own leading "/" or collapsing a
  // leading "." of a pathname piece.
  const bool leading_slash = value[0] == '/';
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  Url url = dummy_url("fake://dummy.test");
  url.set_pathname(modified);
  std::string result = url.pathname();
  // Takes off the two characters of the fake segment again: foo was set as /-foo and comes back as
  // foo.
  if (!leading_slash) result.erase(0, std::min<std::size_t>(2, result.size()));
  return result;
}

// The opaque-path state: the path runs to the first "?" or "#", with C0 controls and
// non-ASCII percent-encoded.
// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
std::expected<std::string, Error> canonicalize_opaque_pathname(std::string_view value) {
  std::string stripped;
  for (char c : value) {
    // Tabs and newlines are dropped, as the URL parser drops them, and don't end the path.
    if (is_ascii_tab_or_newline(c)) continue;
    if (c == '?' || c == '#') break;
    stripped += c;
  }
  return percent_encode(stripped, PercentEncodeSet::c0_control);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-search
std::expected<std::string, Error> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url("fake://dummy.test");
  // The setter drops one leading "?", which is not part of the value here.
  url.set_search(prefixed('?', value));
  return url.query().value_or("");
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
std::expected<std::string, Error> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url("fake://dummy.test");
  url.set_hash(prefixed('#', value));
  return url.fragment().value_or("");
}

// https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit
std::expected<UrlPatternInit, Error> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  // For URLs, a member that neither the dictionary nor the base URL gives ends up empty. For
  // patterns it stays unset, so the caller can tell it from one given as empty.
  if (type == InitType::url) {
    result.protocol = result.username = result.password = result.hostname = result.port = result.pathname =
        result.search = result.hash = "";
  }
  std::optional<Url> base_url;
  if (init.base_url) {
    auto parsed = parse_url(*init.base_url);
    if (!parsed) return std::unexpected(Error{"invalid base URL \"" + *init.base_url + "\""});
    base_url = *std::move(parsed);
    const Url& base = *base_url;
    // Records what the dictionary itself gives. A given component stops the inheritance of those
    // after it: with just a pathname given, protocol, hostname and port still come from the base
    // URL, but search and hash do not.
    const bool protocol = init.protocol.has_value(), hostname = init.hostname.has_value(),
               port = init.port.has_value(), pathname = init.pathname.has_value(),
               search = init.search.has_value();
    // Each component comes from the base URL unless an earlier one was given.
    if (!protocol) result.protocol = process_base_url_string(base.scheme(), type);
    // Credentials are inherited for URLs but not for patterns, so a pattern with a base URL leaves
    // them unset unless the dictionary gives them.
    if (type != InitType::pattern && !protocol && !hostname && !port && !init.username) {
      result.username = process_base_url_string(base.username(), type);
    }
    if (type != InitType::pattern && !protocol && !hostname && !port && !init.username && !init.password) {
      result.password = process_base_url_string(base.password(), type);
    }
    if (!protocol && !hostname) result.hostname = process_base_url_string(base.hostname(), type);
    // Copied without escaping, since a port holds no pattern syntax.
    if (!protocol && !hostname && !port) result.port = base.port();
    if (!protocol && !hostname && !port && !pathname)
      result.pathname = process_base_url_string(base.pathname(), type);
    if (!protocol && !hostname && !port && !pathname && !search) {
      // A base URL without a query gives an empty search, not an unset one.
      result.search = base.query() ? process_base_url_string(*base.query(), type) : "";
    }
    if (!protocol && !hostname && !port && !pathname && !search && !init.hash) {
      result.hash = base.fragment() ? process_base_url_string(*base.fragment(), type) : "";
    }
  }

  const bool as_pattern = type == InitType::pattern;
  if (init.protocol) {
    std::string_view stripped = *init.protocol;
    // One trailing colon is accepted, so https: and https mean the same here.
    if (stripped.ends_with(':')) stripped.remove_suffix(1);
    auto value = as_pattern ? std::string(stripped) : canonicalize_protocol(stripped);
    if (!value) return std::unexpected(value.error());
    result.protocol = *std::move(value);
  }
  if (init.username) {
    auto value = as_pattern ? *init.username : canonicalize_username(*init.username);
    if (!value) return std::unexpected(value.error());
    result.username = *std::move(value);
  }
  if (init.password) {
    auto value = as_pattern ? *init.password : canonicalize_password(*init.password);
    if (!value) return std::unexpected(value.error());
    result.password = *std::move(value);
  }
  // The protocol read here may be the given one or one taken from the base URL; it decides which
  // host rules apply.
  if (init.hostname) {
    auto value =
        as_pattern ? *init.hostname : canonicalize_hostname(*init.hostname, result.protocol.value_or(""));
    if (!value) return std::unexpected(value.error());
    result.hostname = *std::move(value);
  }
  if (init.port) {
    auto value = as_pattern ? *init.port : canonicalize_port(*init.port, result.protocol.value_or(""));
    if (!value) return std::unexpected(value.error());
    result.port = *std::move(value);
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // An opaque base path has no directory to resolve against, so the pathname is then used as
    // given.
    if (base_url && !base_url->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      // A relative pathname resolves against the base URL's directory.
      const std::string base_path = process_base_url_string(base_url->pathname(), type);
      // With base path /a/b and pathname c the result is /a/c; taking slash + 1 characters keeps
      // the slash itself.
      if (auto slash = base_path.rfind('/'); slash != std::string::npos) {
        pathname = base_path.substr(0, slash + 1) + pathname;
      }
    }
    if (!as_pattern) {
      const std::string protocol = result.protocol.value_or("");
      // An empty or missing protocol counts as special here, so the path gets the hierarchical
      // treatment rather than the opaque one.
      auto value = protocol.empty() || is_special_scheme(protocol) ? canonicalize_pathname(pathname)
                                                                   : canonicalize_opaque_pathname(pathname);
      if (!value) return std::unexpected(value.error());
      pathname = *std::move(value);
    }
    result.pathname = std::move(pathname);
  }
  if (init.search) {
    std::string_view stripped = *init.search;
    if (stripped.starts_with('?')) stripped.remove_prefix(1);
    auto value = as_pattern ? std::string(stripped) : canonicalize_search(stripped);
    if (!value) return std::unexpected(value.error());
    result.search = *std::move(value);
  }
  if (init.hash) {
    std::string_view stripped = *init.hash;
    if (stripped.starts_with('#')) stripped.remove_prefix(1);
    auto value = as_pattern ? std::string(stripped) : canonicalize_hash(stripped);
    if (!value) return std::unexpected(value.error());
    result.hash = *std::move(value);
  }
  return result;
}

}  // namespace novra::web::url_pattern_detail
