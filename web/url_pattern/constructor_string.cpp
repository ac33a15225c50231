/*
 * Splits the text of a whole-URL pattern into component patterns by walking its tokens with a
 * state machine. When a separator ends a component, change_state copies the text since
 * component_start_ into result_. Where the kind of text isn't known yet, as with a protocol or a
 * user name, the parser scans ahead to the deciding separator, rewinds to component_start_ and
 * reads the same tokens again in the right state. The token list has to finish with an end token,
 * which writes the last component.
 */
#include "web/url_pattern/constructor_string.h"

#include "web/url_pattern/canonicalize.h"
#include "web/url_pattern/component.h"
#include "web/url_pattern/text.h"
#include "web/url_pattern/tokenizer.h"

namespace novra::web::url_pattern_detail {
namespace {

// The order is that of the components in a URL. change_state compares states with < and >=, so a
// moved enumerator changes which skipped components get filled in.
enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done
};

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  std::expected<UrlPatternInit, Error> run() {
    while (token_index_ < tokens_.size()) {
      // Moves on by one token unless told otherwise. change_state and the rewinds place
      // token_index_ themselves and set this to 0, so that the additions below don't skip the
      // token they chose.
      token_increment_ = 1;
      if (tokens_[token_index_].type == TokenType::end) {
        if (state_ == State::init) {
          // No protocol: the pattern is relative, starting with a pathname, search or hash.
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          token_index_ += token_increment_;
          continue;
        }
        // No separator followed the protocol, so the text since then is a host. The loop reads it
        // again as hostname and meets the end token a second time, which then writes it.
        if (state_ == State::authority) {
          rewind_and_set_state(State::hostname);
          token_index_ += token_increment_;
          continue;
        }
        change_state(State::done, 0);
        break;
      }
      // Separators inside braces belong to the group, so its tokens are passed over until the
      // depth is back at 0.
      if (is_group_open()) {
        ++group_depth_;
        token_index_ += token_increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (!is_group_close()) {
          token_index_ += token_increment_;
          continue;
        }
        --group_depth_;
      }
      if (auto step = step_state(); !step) return std::unexpected(step.error());
      token_index_ += token_increment_;
    }
    // A host without a port gets an empty port; left unset, the port would read as not given.
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  std::expected<void, Error> step_state() {
    switch (state_) {
      case State::init:
        if (is_protocol_suffix()) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_protocol_suffix()) {
          // Has to run before change_state, while the token range still covers the protocol. The
          // flag also decides the default pathname later.
          if (auto flag = compute_protocol_matches_special_scheme(); !flag) return flag;
          State next_state = State::pathname;
          std::size_t skip = 1;
          // The colon and both slashes are skipped together, three tokens. Without slashes,
          // https:a still goes to the authority because its scheme is special, while data:a goes
          // to the pathname.
          if (next_is_authority_slashes()) {
            next_state = State::authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            next_state = State::authority;
          }
          change_state(next_state, skip);
        }
        break;
      case State::authority:
        if (is_identity_terminator()) {
          rewind_and_set_state(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (is_password_prefix()) {
          change_state(State::password, 1);
        } else if (is_identity_terminator()) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_identity_terminator()) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Colons inside brackets belong to an IPv6 address: in [::a]:80 the depth is 1 at the
        // first two and 0 at the last, which starts the port. The count is signed because a lone ]
        // takes it below 0, and a colon then starts no port.
        if (is_non_special_pattern_char(token_index_, U'[')) {
          ++ipv6_bracket_depth_;
        } else if (is_non_special_pattern_char(token_index_, U']')) {
          --ipv6_bracket_depth_;
        } else if (is_port_prefix() && ipv6_bracket_depth_ == 0) {
          change_state(State::port, 1);
        } else {
          enter_pathname_search_or_hash();
        }
        break;
      case State::port:
        enter_pathname_search_or_hash();
        break;
      case State::pathname:
        enter_search_or_hash();
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    return {};
  }

  // After the authority, a component ends where the pathname, the search or the hash starts.
  void enter_pathname_search_or_hash() {
    if (is_pathname_start()) {
      change_state(State::pathname, 0);
    } else {
      enter_search_or_hash();
    }
  }
  void enter_search_or_hash() {
    if (is_search_prefix()) {
      change_state(State::search, 1);
    } else if (is_hash_prefix()) {
      change_state(State::hash, 1);
    }
  }

  std::optional<std::string>* member(State state) {
    // init, authority and done have no text of their own, so they give null and change_state
    // writes nothing for them.
    switch (state) {
      case State::protocol:
        return &result_.protocol;
      case State::username:
        return &result_.username;
      case State::password:
        return &result_.password;
      case State::hostname:
        return &result_.hostname;
      case State::port:
        return &result_.port;
      case State::pathname:
        return &result_.pathname;
      case State::search:
        return &result_.search;
      case State::hash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }

  void change_state(State new_state, std::size_t skip) {
    // The old component has to be written before token_index_ and component_start_ move, since its
    // text runs from one to the other.
    if (auto* target = member(state_)) *target = make_component_string();
    // Going from hostname straight to hash, with a special scheme, gives pathname / and an empty
    // search. Nothing is filled in when coming from init, so a relative pattern leaves its earlier
    // components unset; reaching the end leaves the later ones unset too.
    if (state_ != State::init && new_state != State::done) {
      const auto before = [&](State limit) { return state_ < limit; };
      // Components skipped over between two given ones match only the empty string.
      if (before(State::hostname) && new_state >= State::port && !result_.hostname) result_.hostname = "";
      if (before(State::pathname) && new_state >= State::search && !result_.pathname) {
        result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
      }
      if (before(State::search) && new_state == State::hash && !result_.search) result_.search = "";
    }
    state_ = new_state;
    token_index_ += skip;
    component_start_ = token_index_;
    token_increment_ = 0;
  }

  void rewind() {
    token_index_ = component_start_;
    token_increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  const Token& safe_token(std::size_t index) const {
    // Looking past the last token gives the end token, so the two-token lookahead for the slashes
    // stays in range.
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  bool is_non_special_pattern_char(std::size_t index, char32_t value) const {
    const Token& token = safe_token(index);
    // The token type matters as well as the text: a name, or a ? read as a modifier, is not a
    // separator here.
    if (token.value.size() != 1 || token.value[0] != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_char ||
           token.type == TokenType::invalid_char;
  }
  bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, U':'); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index_ + 1, U'/') &&
           is_non_special_pattern_char(token_index_ + 2, U'/');
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, U'@'); }
  bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, U':'); }
  bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, U':'); }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, U'/'); }
  bool is_search_prefix() const {
    // In /a?b the ? starts the search, whereas in /:a?b it follows a name and belongs to that
    // group.
    if (is_non_special_pattern_char(token_index_, U'?')) return true;
    if (tokens_[token_index_].value != U"?") return false;
    // A "?" after a name, group or wildcard is a modifier, not the start of the search.
    if (token_index_ == 0) return true;
    const TokenType previous = safe_token(token_index_ - 1).type;
    return previous != TokenType::name && previous != TokenType::regexp && previous != TokenType::close &&
           previous != TokenType::asterisk;
  }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, U'#'); }
  bool is_group_open() const { return tokens_[token_index_].type == TokenType::open; }
  bool is_group_close() const { return tokens_[token_index_].type == TokenType::close; }

  std::string make_component_string() const {
    const std::size_t start = safe_token(component_start_).index;
    const std::size_t end = tokens_[token_index_].index;
    return to_utf8(std::u32string_view(input_).substr(start, end - start));
  }

  std::expected<void, Error> compute_protocol_matches_special_scheme() {
    // The protocol may itself be a pattern such as http{s}?, so it is compiled and tried against
    // the schemes instead of compared as text. An error in it ends the whole parse.
    auto protocol = compile_component(make_component_string(), encoding_callback(canonicalize_protocol_text),
                                      kDefaultOptions);
    if (!protocol) return std::unexpected(protocol.error());
    protocol_matches_special_scheme_ = matches_special_scheme(*protocol);
    return {};
  }

  static std::expected<std::string, Error> canonicalize_protocol_text(std::string_view value) {
    return canonicalize_protocol(value);
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  std::size_t token_increment_ = 1;
  std::size_t group_depth_ = 0;
  std::ptrdiff_t ipv6_bracket_depth_ = 0;
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::init;
};

}  // namespace

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
std::expected<UrlPatternInit, Error> parse_constructor_string(std::string_view input) {
  std::u32string code_points = to_code_points(input);
  // Lenient, because the parser also accepts invalid_char tokens as separators. The tokens must be
  // made before code_points is moved from.
  auto tokens = tokenize(code_points, TokenizePolicy::lenient);
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(std::move(code_points), *std::move(tokens)).run();
}

}  // namespace novra::web::url_pattern_detail
