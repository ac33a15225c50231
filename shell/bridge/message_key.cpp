/*
 * Checks a whole message as JSON in one pass and picks out the invoke key on the way. Each call of
 * read_message_key makes one scanner, whose run() drives scan_value. That loop asks member_name
 * whether the coming value is the key, and read_string hands over decoded bytes one at a time. All
 * steps move the same position_, which is also the byte that syntax errors report.
 */
#include "shell/bridge/message_key.h"

#include <bitset>

#include "shell/bridge/names.h"
#include "web/ascii.h"
#include "web/json_string.h"

namespace novra::shell {
namespace {

// One pass over the text with a stack of one bit per open container (object or array), so
// neither the text's size nor its depth decides how much is held.
class KeyScan {
 public:
  explicit KeyScan(std::string_view text) : text_(text) {}

  std::expected<MessageKey, Error> run() {
    // RFC 8259 (JSON), sections 2 to 7; a UTF-8 byte-order mark is passed over as the full parse does.
    if (text_.starts_with("\xEF\xBB\xBF")) position_ = 3;
    skip_space();
    // Noted now because the scan moves the position. Syntax is judged first: "[1" is refused as
    // invalid JSON, "[1]" as not an object.
    const bool is_object = position_ < text_.size() && text_[position_] == '{';
    if (auto done = scan_value(); !done) return std::unexpected(done.error());
    skip_space();
    if (position_ != text_.size()) return fail("text after the end of the message");
    if (!is_object) return std::unexpected(Error{"message must be a JSON object"});
    return key_;
  }

 private:
  enum class Container : bool { array, object };

  std::unexpected<Error> fail(std::string_view what) const {
    return std::unexpected(
        Error{"message is not valid JSON at byte " + std::to_string(position_) + ": " + std::string(what)});
  }

  void skip_space() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                        text_[position_] == '\n' || text_[position_] == '\r')) {
      ++position_;
    }
  }

  bool take(char c) {
    skip_space();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }

  bool open(Container container) {
    if (depth_ == kMaxMessageDepth) return false;
    // A set bit stands for an object: after {"a":[ the bits are 1, 0 and depth_ is 2. The check
    // above keeps the index inside the bitset, so 512 open containers pass and the next is
    // refused.
    open_[depth_++] = container == Container::object;
    return true;
  }
  // Needs an open container; at depth 0 the index would wrap around.
  Container top() const { return open_[depth_ - 1] ? Container::object : Container::array; }

  // The value at the position and everything nested in it, without recursion.
  std::expected<void, Error> scan_value() {
    bool member_is_key = false;
    while (true) {
      // A value.
      skip_space();
      if (position_ == text_.size()) return fail("a value is missing");
      const char c = text_[position_];
      // Overwrites what an earlier member of the same name left, so the last one counts even when
      // it is not a string.
      if (member_is_key && c != '"')
        key_ = MessageKey{.kind = MessageKey::Kind::not_text, .head = {}, .size = 0};
      if (c == '{' || c == '[') {
        // The array path continues past the reset below, and without this one the "x" in ["x"]
        // would be taken for the key.
        member_is_key = false;
        ++position_;
        if (!open(c == '{' ? Container::object : Container::array)) {
          return std::unexpected(
              Error{"message nests deeper than " + std::to_string(kMaxMessageDepth) + " levels"});
        }
        const char close = c == '{' ? '}' : ']';
        // Only an empty container closes here. After a comma a value or a member name must follow,
        // so [1,] fails.
        if (!take(close)) {
          if (c == '[') continue;
          auto key = member_name();
          if (!key) return std::unexpected(key.error());
          member_is_key = *key;
          continue;
        }
        --depth_;
      } else if (c == '"') {
        if (member_is_key) {
          // Starts afresh so that bytes of an earlier duplicate do not stay in front. The size
          // counts on past the head: a key of 100 bytes leaves 64 in head and 100 in size.
          key_ = MessageKey{.kind = MessageKey::Kind::text, .head = {}, .size = 0};
          auto read = read_string([this](char byte) {
            if (key_.head.size() < MessageKey::kHeadLimit) key_.head.push_back(byte);
            ++key_.size;
          });
          if (!read) return read;
        } else if (auto read = read_string([](char) {}); !read) {
          return read;
        }
      } else if (auto read = scan_scalar(); !read) {
        return read;
      }
      member_is_key = false;

      // What follows a value: a separator, the end of its container, or the end of the text.
      while (true) {
        // The outermost value is complete. Whatever follows it is left for run() to refuse.
        if (depth_ == 0) return {};
        if (take(',')) {
          if (top() == Container::object) {
            auto key = member_name();
            if (!key) return std::unexpected(key.error());
            member_is_key = *key;
          }
          break;
        }
        // Each turn closes one container, so the end of [[1]] takes two turns before depth 0 ends
        // the scan.
        if (take(top() == Container::object ? '}' : ']')) {
          --depth_;
          continue;
        }
        return fail(top() == Container::object ? "',' or '}' expected" : "',' or ']' expected");
      }
    }
  }

  // A member's name and its colon; whether it names the invoke key at the top level.
  std::expected<bool, Error> member_name() {
    skip_space();
    if (position_ == text_.size() || text_[position_] != '"') return fail("a member name is missing");
    std::size_t matched = 0;
    bool same = true;
    auto read = read_string([&](char byte) {
      // The bound is tested before the index, as a name may be longer than the one sought.
      // Comparing decoded bytes lets a name written with escapes match too.
      same = same && matched < kInvokeKeyMember.size() && kInvokeKeyMember[matched] == byte;
      ++matched;
    });
    if (!read) return std::unexpected(read.error());
    if (!take(':')) return fail("':' expected");
    // Depth 1 inside an object means the outermost one, so a member of the same name further in is
    // not the key. The length test turns away a name that is only a beginning of it.
    return depth_ == 1 && same && matched == kInvokeKeyMember.size();
  }

  // A string at the position; its UTF-8 bytes, escapes decoded, go to take_byte.
  template <typename TakeByte>
  std::expected<void, Error> read_string(TakeByte take_byte) {
    auto end = web::decode_json_string(text_, position_ + 1, take_byte);
    if (!end) {
      position_ = end.error().position;
      return fail(end.error().what);
    }
    position_ = *end;
    return {};
  }

  // A number, true, false or null.
  std::expected<void, Error> scan_scalar() {
    for (const std::string_view literal : {"true", "false", "null"}) {
      // Matches a prefix only: in "truex" the x is left over and fails as a missing separator or
      // trailing text.
      if (text_.substr(position_, literal.size()) == literal) {
        position_ += literal.size();
        return {};
      }
    }
    const std::size_t start = position_;
    auto digits = [this] {
      const std::size_t first = position_;
      while (position_ < text_.size() && web::is_ascii_digit(text_[position_])) ++position_;
      return position_ - first;
    };
    if (position_ < text_.size() && text_[position_] == '-') ++position_;
    const std::size_t integer_start = position_;
    const std::size_t integer = digits();
    if (integer == 0) {
      position_ = start;
      return fail("a value is expected");
    }
    // "0" and "0.5" pass, "01" does not. Measuring from integer_start keeps the minus sign out, so
    // "-01" is refused as well.
    if (integer > 1 && text_[integer_start] == '0') {
      position_ = integer_start;
      return fail("a number starts with 0");
    }
    if (position_ < text_.size() && text_[position_] == '.') {
      ++position_;
      if (digits() == 0) return fail("digits expected after '.'");
    }
    if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
      ++position_;
      if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) ++position_;
      if (digits() == 0) return fail("digits expected in the exponent");
    }
    return {};
  }

  // Borrowed, so the caller's text must outlive the scan.
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t depth_ = 0;
  std::bitset<kMaxMessageDepth> open_;
  MessageKey key_;
};

}  // namespace

std::expected<MessageKey, Error> read_message_key(std::string_view json) {
  return KeyScan(json).run();
}

}  // namespace novra::shell
