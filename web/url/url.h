#pragma once

// WHATWG URL Standard: parsing (with an optional base), serialisation, origin, the URL API's
// getters and setters (setters run the basic URL parser with a state override).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"
#include "web/url/scheme.h"

namespace novra::web {

class Url {
 public:
  // Serialisation ("href"), optionally without the fragment.
  std::string href(bool exclude_fragment = false) const;
  // ASCII serialisation of the origin: "scheme://host[:port]" for tuple origins, "null" for opaque ones.
  std::string origin() const;

  // URL API getters, exactly as the standard's attributes return them.
  std::string protocol() const;  // "https:"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  std::string host() const;      // host with ":port" when a port is set
  std::string hostname() const;  // serialised host, "" when null
  std::string port() const;      // "" when null
  std::string pathname() const;  // serialised path
  std::string search() const;    // "?query" or ""
  std::string hash() const;      // "#fragment" or ""

  // URL API setters: each runs the basic URL parser with the matching state override and
  // leaves the URL unchanged when the standard says the new value is ignored. URL patterns use
  // some; the rest complete the API so the standard's setter tests can check the parser's
  // state overrides.
  void set_protocol(std::string_view value);
  void set_username(std::string_view value);
  void set_password(std::string_view value);
  void set_host(std::string_view value);
  void set_hostname(std::string_view value);
  void set_port(std::string_view value);
  void set_pathname(std::string_view value);
  void set_search(std::string_view value);
  void set_hash(std::string_view value);

  // Raw components of the URL record.
  const std::string& scheme() const { return scheme_; }  // without ":"
  SchemeKind scheme_kind() const { return scheme_kind_; }
  const std::optional<std::string>& host_record() const { return host_; }  // serialised host or null
  std::optional<std::uint16_t> port_number() const { return port_; }
  bool has_opaque_path() const { return opaque_path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  bool is_special() const { return scheme_kind_ != SchemeKind::not_special; }

 private:
  friend class UrlParser;
  bool cannot_have_credentials_or_port() const;
  void set_scheme(std::string scheme);
  void set_scheme_of(const Url& other);

  std::string scheme_;
  SchemeKind scheme_kind_ = SchemeKind::not_special;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_;  // one element holding the opaque path when opaque_path_
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// The API URL parser: input is UTF-8 text (invalid sequences read as U+FFFD); fails where the
// standard returns failure.
std::expected<Url, Error> parse_url(std::string_view input, const Url* base = nullptr);

// States of the basic URL parser that may be given as a state override.
enum class UrlParserState {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// The basic URL parser run on an existing record with a state override, as the setters and the
// URL Pattern standard's canonicalisation use it. Fails where the standard returns failure; the
// standard's plain "return" (value ignored or accepted) is success.
std::expected<void, Error> parse_with_state_override(std::string_view input, Url& url,
                                                     UrlParserState state_override);

enum class PercentEncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  application_x_www_form_urlencoded,
};

// UTF-8 percent-encodes every byte of input that is in the set (and, for the form set with
// space_as_plus, writes U+0020 as "+"). Invalid UTF-8 is read as U+FFFD first.
std::string percent_encode(std::string_view input, PercentEncodeSet set, bool space_as_plus = false);
// Percent-decodes to bytes; malformed "%" sequences are kept as they are.
std::string percent_decode(std::string_view input);
// Percent-decodes, then UTF-8 decodes without BOM; invalid sequences become U+FFFD.
std::string percent_decode_utf8_lossy(std::string_view input);

}  // namespace novra::web
