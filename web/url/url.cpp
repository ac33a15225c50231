/*
 * Turns text into URL records, writes records back as text, and edits single components in place.
 * Parsing is delegated to UrlParser, which writes straight into the Url it is given: a fresh one
 * for parse_url, the live object for the setters. The getters rebuild strings from the stored
 * components, and href and origin are composed from them. Setters that go through the parser
 * discard its result, so callers get no error for a rejected value.
 */
#include "web/url/url.h"

#include <algorithm>
#include <array>
#include <utility>

#include "web/url/percent_encoding.h"
#include "web/url/url_parser.h"

namespace novra::web {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative, pass the test and
// be trimmed off non-ASCII text.
bool is_c0_control_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// https://url.spec.whatwg.org/#concept-url-parser
std::string_view trim_c0_control_or_space(std::string_view input) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  return input;
}

std::string_view without_leading(std::string_view value, char c) {
  if (value.starts_with(c)) value.remove_prefix(1);
  return value;
}

}  // namespace

// https://url.spec.whatwg.org/#api-url-parser
std::expected<Url, Error> parse_url(std::string_view input, const Url* base) {
  Url url;
  UrlParser parser(trim_c0_control_or_space(input), base, url, std::nullopt);
  // On failure the partly filled local record is dropped with the error; callers never see it.
  if (auto result = parser.run(); !result) return std::unexpected(std::move(result.error()));
  return url;
}

// Unlike parse_url, this neither trims the input nor takes a base, and it edits the caller's
// record directly.
std::expected<void, Error> parse_with_state_override(std::string_view input, Url& url,
                                                     UrlParserState state_override) {
  UrlParser parser(input, nullptr, url, state_override);
  return parser.run();
}

void Url::set_scheme(std::string scheme) {
  // The kind must be worked out before the move on the next line empties the argument. scheme_ and
  // scheme_kind_ have to change together, since is_special() reads only the kind.
  scheme_kind_ = web::scheme_kind(scheme);
  scheme_ = std::move(scheme);
}

void Url::set_scheme_of(const Url& other) {
  scheme_ = other.scheme_;
  scheme_kind_ = other.scheme_kind_;
}

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::href(bool exclude_fragment) const {
  std::string out = scheme_ + ":";
  if (host_) {
    out += "//";
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) out += ":" + password_;
      out += "@";
    }
    out += host();
  } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
    // Without "/." the empty first segment would read back as an authority.
    out += "/.";
  }
  out += pathname();
  if (query_) out += "?" + *query_;
  if (!exclude_fragment && fragment_) out += "#" + *fragment_;
  return out;
}

// https://url.spec.whatwg.org/#concept-url-origin
std::string Url::origin() const {
  if (scheme_ == "blob") {
    // A blob URL's origin is that of the URL in its path, when that is an http(s) URL.
    auto inner = parse_url(pathname());
    if (inner && (inner->scheme_kind_ == SchemeKind::http || inner->scheme_kind_ == SchemeKind::https)) {
      return inner->origin();
    }
    return "null";
  }
  if (is_special() && scheme_kind_ != SchemeKind::file) return scheme_ + "://" + host();
  return "null";
}

std::string Url::protocol() const {
  return scheme_ + ":";
}

// https://url.spec.whatwg.org/#dom-url-host
std::string Url::host() const {
  // Null and empty hosts both read as "" here; host_record() tells them apart.
  if (!host_) return {};
  if (!port_) return *host_;
  return *host_ + ":" + std::to_string(*port_);
}

std::string Url::hostname() const {
  return host_.value_or(std::string());
}

std::string Url::port() const {
  return port_ ? std::to_string(*port_) : std::string();
}

// https://url.spec.whatwg.org/#url-path-serializer
std::string Url::pathname() const {
  // The guard keeps front() off an empty vector. Otherwise segments "a" and "" give "/a/", and no
  // segments give "".
  if (opaque_path_) return path_.empty() ? std::string() : path_.front();
  std::string out;
  for (const std::string& segment : path_) out += "/" + segment;
  return out;
}

// https://url.spec.whatwg.org/#dom-url-search
std::string Url::search() const {
  // A present but empty query reads as "" here, while href() still writes its "?".
  return query_ && !query_->empty() ? "?" + *query_ : std::string();
}

// https://url.spec.whatwg.org/#dom-url-hash
std::string Url::hash() const {
  return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string();
}

// https://url.spec.whatwg.org/#dom-url-protocol
void Url::set_protocol(std::string_view value) {
  std::string input(value);
  // The scheme states need a ":" to finish on, so "https" is parsed as "https:". If the value
  // already has one, parsing ends at the first.
  input += ':';
  (void)parse_with_state_override(input, *this, UrlParserState::scheme_start);
}

// https://url.spec.whatwg.org/#cannot-have-a-username-password-port
bool Url::cannot_have_credentials_or_port() const {
  return !host_ || host_->empty() || scheme_kind_ == SchemeKind::file;
}

// https://url.spec.whatwg.org/#dom-url-username
void Url::set_username(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  // Cleared first because the encoder appends to its output.
  username_.clear();
  append_percent_encoded(username_, value, PercentEncodeSet::userinfo);
}

// https://url.spec.whatwg.org/#dom-url-password
void Url::set_password(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  password_.clear();
  append_percent_encoded(password_, value, PercentEncodeSet::userinfo);
}

// https://url.spec.whatwg.org/#dom-url-host
void Url::set_host(std::string_view value) {
  if (opaque_path_) return;
  (void)parse_with_state_override(value, *this, UrlParserState::host);
}

// https://url.spec.whatwg.org/#dom-url-hostname
void Url::set_hostname(std::string_view value) {
  if (opaque_path_) return;
  (void)parse_with_state_override(value, *this, UrlParserState::hostname);
}

// https://url.spec.whatwg.org/#dom-url-port
void Url::set_port(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  if (value.empty()) {
    port_.reset();
    return;
  }
  (void)parse_with_state_override(value, *this, UrlParserState::port);
}

// https://url.spec.whatwg.org/#dom-url-pathname
void Url::set_pathname(std::string_view value) {
  if (opaque_path_) return;
  // The parser adds segments to path_, so old ones would otherwise stay in front of the new.
  path_.clear();
  (void)parse_with_state_override(value, *this, UrlParserState::path_start);
}

// https://url.spec.whatwg.org/#dom-url-search
void Url::set_search(std::string_view value) {
  if (value.empty()) {
    query_.reset();
    return;
  }
  // Starting in the query state skips the step that creates the component, so it is made here,
  // which also drops the old text. Thus "?" leaves an empty query, while "" above leaves null.
  query_ = std::string();
  (void)parse_with_state_override(without_leading(value, '?'), *this, UrlParserState::query);
}

// https://url.spec.whatwg.org/#dom-url-hash
void Url::set_hash(std::string_view value) {
  if (value.empty()) {
    fragment_.reset();
    return;
  }
  // Same preparation as for the query: the fragment must exist and be empty before the parser
  // appends to it.
  fragment_ = std::string();
  (void)parse_with_state_override(without_leading(value, '#'), *this, UrlParserState::fragment);
}

}  // namespace novra::web
