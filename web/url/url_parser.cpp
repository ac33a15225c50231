/*
 * Runs one URL string through the basic URL parser's state machine and writes the pieces into a
 * Url record, as a full parse or, under a state override, as an edit of one component. The run
 * loop calls the method of the current state, which reads the byte under pointer_, may gather text
 * in buffer_, may switch state_, and steps the pointer back when the next state must read the same
 * byte. A failure ends the run but leaves whatever was already written in the record, so a caller
 * that needs all or nothing must work on a copy.
 */
#include "web/url/url_parser.h"

#include <algorithm>

#include "web/ascii.h"
#include "web/url/host.h"
#include "web/url/percent_encoding.h"
#include "web/utf8.h"

namespace novra::web {

namespace {

// kEof becomes a value outside every ASCII class.
constexpr char32_t code_point(int c) {
  // -1 becomes 0xFFFFFFFF, so the states can pass c() to the class checks without testing for the
  // end of input first.
  return static_cast<char32_t>(c);
}

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view text) {
  // Exactly two bytes: "C:" and "C|" match, "C:x" does not.
  return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view text) {
  // path() rewrites a leading "C|" to "C:" before storing it in a file URL, so tests on stored
  // segments use this stricter form.
  return is_windows_drive_letter(text) && text[1] == ':';
}

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot_segment(std::string_view segment) {
  // Segments are compared as written, without percent-decoding, so the encoded dot needs its own
  // test; "%2E" matches too.
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot_segment(std::string_view segment) {
  // Each dot may be plain or encoded on its own, which gives four spellings.
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") || equals_ignoring_ascii_case(segment, "%2e%2e");
}

std::string without_tab_or_newline(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (const char c : input) {
    if (!is_ascii_tab_or_newline(c)) out += c;
  }
  return out;
}

// c must be a real byte, not kEof, which would be written as byte 0xFF. Multi-byte characters go
// through one byte at a time: "é" arrives as C3 and A9 and gives "%C3%A9".
void append_encoded_byte(std::string& out, int c, PercentEncodeSet set) {
  const char byte = static_cast<char>(c);
  append_percent_encoded(out, std::string_view(&byte, 1), set);
}

}  // namespace

// base and url are not copied and must outlive the parser. The path, query and fragment states
// append to what the record holds, so a caller using an override has to clear the component it
// wants to replace first.
UrlParser::UrlParser(std::string_view input, const Url* base, Url& url,
                     std::optional<UrlParserState> state_override)
    : input_(without_tab_or_newline(utf8_decode_lossy(input))),
      base_(base),
      url_(url),
      state_override_(state_override),
      state_(state_override.value_or(UrlParserState::scheme_start)) {}

// Any index outside the input gives kEof, including -1 after a step back from the first byte. The
// unsigned cast matters where char is signed: byte 0xFF would otherwise read as -1 and look like
// the end of input.
int UrlParser::at(std::ptrdiff_t index) const {
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(input_.size())) return kEof;
  return static_cast<unsigned char>(input_[static_cast<std::size_t>(index)]);
}

// The text after the current byte. At the end of input next is already past size(), where substr()
// would throw, so that case returns an empty view.
std::string_view UrlParser::remaining() const {
  const auto next = static_cast<std::size_t>(pointer_ + 1);
  if (pointer_ < 0 || next > input_.size()) return {};
  return std::string_view(input_).substr(next);
}

bool UrlParser::remaining_starts_with(char expected) const {
  return remaining().starts_with(expected);
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void UrlParser::shorten_path() {
  auto& path = url_.path_;
  if (url_.scheme_kind_ == SchemeKind::file && path.size() == 1 &&
      is_normalized_windows_drive_letter(path[0]))
    return;
  if (!path.empty()) path.pop_back();
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool UrlParser::starts_with_windows_drive_letter(std::ptrdiff_t from) const {
  if (from < 0 || static_cast<std::size_t>(from) >= input_.size()) return false;
  const std::string_view rest = std::string_view(input_).substr(static_cast<std::size_t>(from));
  if (rest.size() < 2 || !is_windows_drive_letter(rest.substr(0, 2))) return false;
  // The letter must end the input or be followed by a delimiter: "C|" and "C:/x" count, "C:x" is
  // an ordinary segment.
  if (rest.size() == 2) return true;
  const char third = rest[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Needs a non-null base_; scheme() and no_scheme() check for one before they lead to the relative
// states.
void UrlParser::take_authority_of_base() {
  url_.username_ = base_->username_;
  url_.password_ = base_->password_;
  url_.host_ = base_->host_;
  url_.port_ = base_->port_;
}

// Replaces a query copied from the base. The '?' itself is not stored, because run() moves past it
// before query() reads.
void UrlParser::start_query() {
  url_.query_ = std::string();
  state_ = UrlParserState::query;
}

void UrlParser::start_fragment() {
  url_.fragment_ = std::string();
  state_ = UrlParserState::fragment;
}

// Lets a state record its message and leave in one return statement; run() moves the text into the
// Error.
UrlParser::Step UrlParser::fail(std::string message) {
  error_ = std::move(message);
  return Step::fail;
}

// https://url.spec.whatwg.org/#concept-basic-url-parser
std::expected<void, Error> UrlParser::run() {
  // Each state also gets to see the end of input, as kEof with pointer_ equal to the input's size,
  // and uses that call to flush its buffer.
  while (true) {
    Step step = Step::next;
    switch (state_) {
      case UrlParserState::scheme_start:
        step = scheme_start();
        break;
      case UrlParserState::scheme:
        step = scheme();
        break;
      case UrlParserState::no_scheme:
        step = no_scheme();
        break;
      case UrlParserState::special_relative_or_authority:
        step = special_relative_or_authority();
        break;
      case UrlParserState::path_or_authority:
        step = path_or_authority();
        break;
      case UrlParserState::relative:
        step = relative();
        break;
      case UrlParserState::relative_slash:
        step = relative_slash();
        break;
      case UrlParserState::special_authority_slashes:
        step = special_authority_slashes();
        break;
      case UrlParserState::special_authority_ignore_slashes:
        step = special_authority_ignore_slashes();
        break;
      case UrlParserState::authority:
        step = authority();
        break;
      case UrlParserState::host:
      case UrlParserState::hostname:
        step = host();
        break;
      case UrlParserState::port:
        step = port();
        break;
      case UrlParserState::file:
        step = file();
        break;
      case UrlParserState::file_slash:
        step = file_slash();
        break;
      case UrlParserState::file_host:
        step = file_host();
        break;
      case UrlParserState::path_start:
        step = path_start();
        break;
      case UrlParserState::path:
        step = path();
        break;
      case UrlParserState::opaque_path:
        step = opaque_path();
        break;
      case UrlParserState::query:
        step = query();
        break;
      case UrlParserState::fragment:
        step = fragment();
        break;
    }
    if (step == Step::fail) return std::unexpected(Error{std::move(error_)});
    if (step == Step::done) return {};
    if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return {};
    ++pointer_;
  }
}

// https://url.spec.whatwg.org/#scheme-start-state
UrlParser::Step UrlParser::scheme_start() {
  if (is_ascii_alpha(code_point(c()))) {
    buffer_ += static_cast<char>(to_ascii_lower(code_point(c())));
    state_ = UrlParserState::scheme;
  } else if (!state_override_) {
    state_ = UrlParserState::no_scheme;
    // Undoes the advance in run() so that no_scheme() reads this same byte. From the first byte
    // this gives -1, which is why pointer_ is signed.
    --pointer_;
  } else {
    return fail("scheme must start with an ASCII letter");
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#scheme-state
UrlParser::Step UrlParser::scheme() {
  const int ch = c();
  if (is_ascii_alphanumeric(code_point(ch)) || ch == '+' || ch == '-' || ch == '.') {
    // The scheme is stored in lower case: "HTTP:" gives "http".
    buffer_ += static_cast<char>(to_ascii_lower(code_point(ch)));
    return Step::next;
  }
  if (ch == ':') {
    if (state_override_) {
      // A setter may not move a URL between special and non-special, nor make a file URL
      // of one with credentials or a port.
      const SchemeKind kind = scheme_kind(buffer_);
      if (url_.is_special() != (kind != SchemeKind::not_special)) return Step::done;
      if ((!url_.username_.empty() || !url_.password_.empty() || url_.port_) && kind == SchemeKind::file) {
        return Step::done;
      }
      if (url_.scheme_kind_ == SchemeKind::file && url_.host_ && url_.host_->empty()) return Step::done;
    }
    url_.set_scheme(std::move(buffer_));
    // A moved-from string has unspecified content, and the next state expects an empty buffer.
    buffer_.clear();
    if (state_override_) {
      // A default port is stored as null, and the new scheme may have a different default: port
      // 443 on an http URL disappears when the scheme becomes https.
      if (url_.port_ && url_.port_ == default_port(url_.scheme_kind_)) url_.port_.reset();
      return Step::done;
    }
    // Must come before the other tests, because file counts as special too and would be caught by
    // them.
    if (url_.scheme_kind_ == SchemeKind::file) {
      state_ = UrlParserState::file;
    } else if (url_.is_special() && base_ && base_->scheme_kind_ == url_.scheme_kind_) {
      state_ = UrlParserState::special_relative_or_authority;
    } else if (url_.is_special()) {
      state_ = UrlParserState::special_authority_slashes;
    } else if (remaining_starts_with('/')) {
      state_ = UrlParserState::path_or_authority;
      ++pointer_;
    } else {
      // A path such as the one in "mailto:x" is a single string, not segments; opaque_path()
      // appends to this one element.
      url_.opaque_path_ = true;
      url_.path_.assign(1, std::string());
      state_ = UrlParserState::opaque_path;
    }
    return Step::next;
  }
  if (!state_override_) {
    // The text so far was no scheme, as in "a/b", so it is read again from the start as a relative
    // reference. run() turns -1 into 0. Under an override there is no such retry, and running out
    // of input before a ':' fails.
    buffer_.clear();
    state_ = UrlParserState::no_scheme;
    pointer_ = -1;
    return Step::next;
  }
  return fail("scheme contains an invalid character");
}

// https://url.spec.whatwg.org/#no-scheme-state
UrlParser::Step UrlParser::no_scheme() {
  // An opaque path has no segments to resolve against, so such a base accepts only an input that
  // starts with '#'. Past this line base_ is known to be non-null.
  if (!base_ || (base_->opaque_path_ && c() != '#')) return fail("relative URL without a usable base");
  if (base_->opaque_path_ && c() == '#') {
    url_.set_scheme_of(*base_);
    url_.path_ = base_->path_;
    url_.opaque_path_ = true;
    url_.query_ = base_->query_;
    start_fragment();
  } else if (base_->scheme_kind_ != SchemeKind::file) {
    state_ = UrlParserState::relative;
    --pointer_;
  } else {
    state_ = UrlParserState::file;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#special-relative-or-authority-state
UrlParser::Step UrlParser::special_relative_or_authority() {
  // Two slashes start a new authority; anything else is resolved against the base.
  if (c() == '/' && remaining_starts_with('/')) {
    state_ = UrlParserState::special_authority_ignore_slashes;
    ++pointer_;
  } else {
    state_ = UrlParserState::relative;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#path-or-authority-state
UrlParser::Step UrlParser::path_or_authority() {
  if (c() == '/') {
    state_ = UrlParserState::authority;
  } else {
    state_ = UrlParserState::path;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#relative-state
UrlParser::Step UrlParser::relative() {
  // Has to come first, since special_backslash() looks at the scheme of url_.
  url_.set_scheme_of(*base_);
  if (c() == '/' || special_backslash()) {
    state_ = UrlParserState::relative_slash;
    return Step::next;
  }
  take_authority_of_base();
  url_.path_ = base_->path_;
  // Stays for an empty input or a bare fragment; a new query or path replaces it below.
  url_.query_ = base_->query_;
  if (c() == '?') {
    start_query();
  } else if (c() == '#') {
    start_fragment();
  } else if (c() != kEof) {
    url_.query_.reset();
    shorten_path();
    state_ = UrlParserState::path;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#relative-slash-state
UrlParser::Step UrlParser::relative_slash() {
  // A second slash means the input brings its own authority, as in "//h/x". Otherwise only the
  // authority comes from the base; the path is still empty because relative() returned before
  // copying it.
  if (special() && (c() == '/' || c() == '\\')) {
    state_ = UrlParserState::special_authority_ignore_slashes;
  } else if (c() == '/') {
    state_ = UrlParserState::authority;
  } else {
    take_authority_of_base();
    state_ = UrlParserState::path;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
UrlParser::Step UrlParser::special_authority_slashes() {
  // The slashes are optional for special schemes: "http:h" and "http:/h" both end up with the host
  // "h".
  if (c() == '/' && remaining_starts_with('/')) {
    ++pointer_;
  } else {
    --pointer_;
  }
  state_ = UrlParserState::special_authority_ignore_slashes;
  return Step::next;
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
UrlParser::Step UrlParser::special_authority_ignore_slashes() {
  if (c() != '/' && c() != '\\') {
    state_ = UrlParserState::authority;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#authority-state
UrlParser::Step UrlParser::authority() {
  const int ch = c();
  if (ch == '@') {
    // A further '@' shows that the previous one belonged to the credentials, so it is written back
    // encoded: "a@b@h" gives the user name "a%40b" and the host "h".
    if (at_sign_seen_) buffer_.insert(0, "%40");
    at_sign_seen_ = true;
    for (const char byte : buffer_) {
      // Only the first ':' separates user name from password. The flag is a member because the
      // password may continue after another '@'.
      if (byte == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_encoded_byte(password_token_seen_ ? url_.password_ : url_.username_,
                          static_cast<unsigned char>(byte), PercentEncodeSet::userinfo);
    }
    buffer_.clear();
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || special_backslash()) {
    if (at_sign_seen_ && buffer_.empty()) return fail("credentials without a host");
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = UrlParserState::host;
  } else {
    buffer_ += static_cast<char>(ch);
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#host-state
UrlParser::Step UrlParser::host() {
  const int ch = c();
  // File URLs take their host through file_host(), which has no port and accepts an empty host.
  if (state_override_ && url_.scheme_kind_ == SchemeKind::file) {
    --pointer_;
    state_ = UrlParserState::file_host;
    return Step::next;
  }
  // Colons inside brackets belong to an IPv6 address; in "[::1]:80" only the last one starts the
  // port.
  if (ch == ':' && !inside_brackets_) {
    if (buffer_.empty()) return fail("port without a host");
    if (state_override_ == UrlParserState::hostname) return fail("hostname contains a port");
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return fail(std::move(parsed.error().message));
    // Stored before the port is read, so a failure in port() does not undo it.
    url_.host_ = std::move(*parsed);
    buffer_.clear();
    state_ = UrlParserState::port;
    return Step::next;
  }
  if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || special_backslash()) {
    --pointer_;
    if (special() && buffer_.empty()) return fail("special URL without a host");
    if (state_override_ && buffer_.empty() &&
        (!url_.username_.empty() || !url_.password_.empty() || url_.port_)) {
      return fail("host may not be emptied while credentials or a port remain");
    }
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return fail(std::move(parsed.error().message));
    url_.host_ = std::move(*parsed);
    buffer_.clear();
    state_ = UrlParserState::path_start;
    // The rest of the value is ignored: "h/x" sets only "h".
    if (state_override_) return Step::done;
    return Step::next;
  }
  if (ch == '[') inside_brackets_ = true;
  if (ch == ']') inside_brackets_ = false;
  buffer_ += static_cast<char>(ch);
  return Step::next;
}

// https://url.spec.whatwg.org/#port-state
UrlParser::Step UrlParser::port() {
  const int ch = c();
  if (is_ascii_digit(code_point(ch))) {
    // buffer_ only shows that a digit was seen, which tells an empty port from port 0. The number
    // is in port_value_; the largest intermediate result, 65536 * 10 + 9, fits easily in 32 bits.
    buffer_ += static_cast<char>(ch);
    // Leading zeros are allowed, so saturate the value rather than cap the digits.
    port_value_ = std::min<std::uint32_t>(port_value_ * 10 + static_cast<std::uint32_t>(ch - '0'), 65536);
    return Step::next;
  }
  // Under an override any non-digit ends the number, so "8080x" sets 8080. In a full parse the
  // same text fails.
  if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || special_backslash() || state_override_) {
    if (!buffer_.empty()) {
      if (port_value_ > 65535) return fail("port is out of range");
      const auto value = static_cast<std::uint16_t>(port_value_);
      if (value == default_port(url_.scheme_kind_)) {
        url_.port_.reset();
      } else {
        url_.port_ = value;
      }
      buffer_.clear();
      port_value_ = 0;
      if (state_override_) return Step::done;
    }
    if (state_override_) return fail("port is not a number");
    state_ = UrlParserState::path_start;
    --pointer_;
    return Step::next;
  }
  return fail("port contains a non-digit");
}

// https://url.spec.whatwg.org/#file-state
UrlParser::Step UrlParser::file() {
  // The scheme is set here too, because an input without one arrives from no_scheme() with only a
  // file base. The host starts as empty, not null.
  url_.set_scheme("file");
  url_.host_ = std::string();
  const int ch = c();
  if (ch == '/' || ch == '\\') {
    state_ = UrlParserState::file_slash;
  } else if (base_ && base_->scheme_kind_ == SchemeKind::file) {
    url_.host_ = base_->host_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    if (ch == '?') {
      start_query();
    } else if (ch == '#') {
      start_fragment();
    } else if (ch != kEof) {
      url_.query_.reset();
      if (!starts_with_windows_drive_letter(pointer_)) {
        shorten_path();
      } else {
        url_.path_.clear();
      }
      state_ = UrlParserState::path;
      --pointer_;
    }
  } else {
    state_ = UrlParserState::path;
    --pointer_;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#file-slash-state
UrlParser::Step UrlParser::file_slash() {
  const int ch = c();
  if (ch == '/' || ch == '\\') {
    state_ = UrlParserState::file_host;
    return Step::next;
  }
  if (base_ && base_->scheme_kind_ == SchemeKind::file) {
    url_.host_ = base_->host_;
    if (!starts_with_windows_drive_letter(pointer_) && !base_->path_.empty() &&
        is_normalized_windows_drive_letter(base_->path_[0])) {
      url_.path_.push_back(base_->path_[0]);
    }
  }
  state_ = UrlParserState::path;
  --pointer_;
  return Step::next;
}

// https://url.spec.whatwg.org/#file-host-state
UrlParser::Step UrlParser::file_host() {
  const int ch = c();
  if (ch != kEof && ch != '/' && ch != '\\' && ch != '?' && ch != '#') {
    buffer_ += static_cast<char>(ch);
    return Step::next;
  }
  --pointer_;
  if (!state_override_ && is_windows_drive_letter(buffer_)) {
    // The buffer is kept: the path state takes it as the first segment.
    state_ = UrlParserState::path;
  } else if (buffer_.empty()) {
    url_.host_ = std::string();
    if (state_override_) return Step::done;
    state_ = UrlParserState::path_start;
  } else {
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return fail(std::move(parsed.error().message));
    if (*parsed == "localhost") parsed->clear();
    url_.host_ = std::move(*parsed);
    if (state_override_) return Step::done;
    buffer_.clear();
    state_ = UrlParserState::path_start;
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#path-start-state
UrlParser::Step UrlParser::path_start() {
  const int ch = c();
  if (special()) {
    state_ = UrlParserState::path;
    // A leading slash is consumed and anything else is handed to path(), kEof included, so a
    // special URL gets at least one segment.
    if (ch != '/' && ch != '\\') --pointer_;
  } else if (!state_override_ && ch == '?') {
    start_query();
  } else if (!state_override_ && ch == '#') {
    start_fragment();
  } else if (ch != kEof) {
    state_ = UrlParserState::path;
    if (ch != '/') --pointer_;
  } else if (state_override_ && !url_.host_) {
    url_.path_.emplace_back();
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#path-state
UrlParser::Step UrlParser::path() {
  const int ch = c();
  const bool slash = ch == '/' || special_backslash();
  // Under an override '?' and '#' are part of the path and reach the encoder below.
  if (ch == kEof || slash || (!state_override_ && (ch == '?' || ch == '#'))) {
    if (is_double_dot_segment(buffer_)) {
      shorten_path();
      // A trailing ".." leaves a directory: "/a/b/.." becomes the segments "a" and "", that is
      // "/a/". Before a slash nothing is added, since the next segment follows.
      if (!slash) url_.path_.emplace_back();
    } else if (is_single_dot_segment(buffer_) && !slash) {
      url_.path_.emplace_back();
    } else if (!is_single_dot_segment(buffer_)) {
      // A leading "C|" is stored as "C:", the form shorten_path() and file_slash() look for.
      if (url_.scheme_kind_ == SchemeKind::file && url_.path_.empty() && is_windows_drive_letter(buffer_))
        buffer_[1] = ':';
      url_.path_.push_back(std::move(buffer_));
    }
    buffer_.clear();
    if (ch == '?') {
      start_query();
    }
    if (ch == '#') {
      start_fragment();
    }
    return Step::next;
  }
  append_encoded_byte(buffer_, ch, PercentEncodeSet::path);
  return Step::next;
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
UrlParser::Step UrlParser::opaque_path() {
  const int ch = c();
  if (!url_.opaque_path_ || url_.path_.size() != 1) {
    // Entered as a state override on a record whose path is not yet opaque.
    url_.opaque_path_ = true;
    url_.path_.assign(1, std::string());
  }
  // Bound only after assign(), which may replace the element.
  std::string& path = url_.path_.front();
  if (ch == '?') {
    start_query();
  } else if (ch == '#') {
    start_fragment();
  } else if (ch == ' ') {
    // A space right before the query or fragment would be lost to trimming when either is
    // removed, so it is encoded there.
    const std::string_view rest = remaining();
    path += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
  } else if (ch != kEof) {
    append_encoded_byte(path, ch, PercentEncodeSet::c0_control);
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#query-state
UrlParser::Step UrlParser::query() {
  const int ch = c();
  // The query is gathered raw and encoded in one go at its end. Under an override '#' is data, so
  // the query runs to the end of the input.
  if ((!state_override_ && ch == '#') || ch == kEof) {
    // Null only when the state was entered by an override; after a '?' start_query() has already
    // set it.
    if (!url_.query_) url_.query_ = std::string();
    append_percent_encoded(*url_.query_, buffer_,
                           special() ? PercentEncodeSet::special_query : PercentEncodeSet::query);
    buffer_.clear();
    if (ch == '#') {
      start_fragment();
    }
  } else if (ch != kEof) {
    buffer_ += static_cast<char>(ch);
  }
  return Step::next;
}

// https://url.spec.whatwg.org/#fragment-state
UrlParser::Step UrlParser::fragment() {
  const int ch = c();
  if (ch != kEof) {
    // Created on the first byte, so an override with empty input leaves a null fragment null.
    // Nothing ends this state early; a further '#' is just data.
    if (!url_.fragment_) url_.fragment_ = std::string();
    append_encoded_byte(*url_.fragment_, ch, PercentEncodeSet::fragment);
  }
  return Step::next;
}

}  // namespace novra::web
