#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "web/error.h"
#include "web/url/url.h"

namespace novra::web {

// The basic URL parser's state machine over one input, writing into one URL record. The input
// must already be valid UTF-8; the machine works on bytes, which gives the same result as
// working on code points because every non-ASCII byte is percent-encoded or handed to the host
// parser whole.
class UrlParser {
 public:
  UrlParser(std::string_view input, const Url* base, Url& url, std::optional<UrlParserState> state_override);

  std::expected<void, Error> run();

 private:
  enum class Step { next, done, fail };
  static constexpr int kEof = -1;

  int at(std::ptrdiff_t index) const;
  int c() const { return at(pointer_); }
  std::string_view remaining() const;
  bool remaining_starts_with(char expected) const;
  bool special() const { return url_.is_special(); }
  bool special_backslash() const { return special() && c() == '\\'; }
  void shorten_path();
  bool starts_with_windows_drive_letter(std::ptrdiff_t from) const;
  void take_authority_of_base();
  // Each with an empty component, as the standard does on entering the state.
  void start_query();
  void start_fragment();

  Step scheme_start();
  Step scheme();
  Step no_scheme();
  Step special_relative_or_authority();
  Step path_or_authority();
  Step relative();
  Step relative_slash();
  Step special_authority_slashes();
  Step special_authority_ignore_slashes();
  Step authority();
  Step host();
  Step port();
  Step file();
  Step file_slash();
  Step file_host();
  Step path_start();
  Step path();
  Step opaque_path();
  Step query();
  Step fragment();

  Step fail(std::string message);

  std::string input_;
  const Url* base_;
  Url& url_;
  std::optional<UrlParserState> state_override_;
  UrlParserState state_;
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  std::uint32_t port_value_ = 0;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  std::string error_;
};

}  // namespace novra::web
