/*
 * Scans raw message text for its top-level invokeKey without building a document from it. The
 * result says whether the key was text, something else or absent, and holds the start of the key
 * with its full length. The scan also checks the syntax of the whole message and its nesting
 * depth, reporting the first problem with a byte position.
 */
#include "shell/bridge/message_key.h"

#include <gtest/gtest.h>

#include <string>

namespace novra::shell {
namespace {

using Kind = MessageKey::Kind;

// For example, a depth of 2 gives "[[1]]".
std::string nested(std::size_t depth, std::string_view inside = "1") {
  return std::string(depth, '[') + std::string(inside) + std::string(depth, ']');
}

TEST(MessageKey, ReadsTheTopLevelMemberOnly) {
  const std::tuple<std::string, Kind, std::string> cases[] = {
      {R"({"cmd":"x","invokeKey":"abc"})", Kind::text, "abc"},
      {R"( {"invokeKey" : "abc" , "payload":{"invokeKey":"inner"}} )", Kind::text, "abc"},
      {R"({"payload":{"invokeKey":"inner"},"list":["invokeKey","x"]})", Kind::absent, ""},
      {R"({"invokeKey":"first","invokeKey":"last"})", Kind::text, "last"},
      {R"({"\u0069nvokeKey":"\u0061\"\\\/\n"})", Kind::text, "a\"\\/\n"},
      {R"({"invokeKey":"\ud83d\ude00\ud800x"})", Kind::text, "\xF0\x9F\x98\x80\xEF\xBF\xBDx"},
      {R"({"invokeKey":7})", Kind::not_text, ""},
      {R"({"invokeKey":["abc"]})", Kind::not_text, ""},
      {R"({"invokeKey":{}})", Kind::not_text, ""},
      {R"({"invokeKey":null})", Kind::not_text, ""},
      {"\xEF\xBB\xBF{\"invokeKey\":\"abc\"}", Kind::text, "abc"},
      {"{\"a\":[1,-0.5e+3,true,false,null,\"\"],\"invokeKey\":\"abc\"}", Kind::text, "abc"},
  };
  for (const auto& [json, kind, head] : cases) {
    auto key = read_message_key(json);
    ASSERT_TRUE(key) << json << ": " << key.error().message;
    EXPECT_EQ(key->kind, kind) << json;
    EXPECT_EQ(key->head, head) << json;
  }
}

TEST(MessageKey, KeepsOnlyTheHeadOfALongKey) {
  const std::string long_key(1000, 'k');
  auto key = read_message_key(R"({"invokeKey":")" + long_key + "\"}");
  ASSERT_TRUE(key);
  // The head is cut at the limit while size still reports all 1000 characters, so a caller can
  // tell a long key from one that ends at the limit.
  EXPECT_EQ(key->head, long_key.substr(0, MessageKey::kHeadLimit));
  EXPECT_EQ(key->size, long_key.size());
}

TEST(MessageKey, RefusesWhatTheFullParseWould) {
  // Positions count from 0. In {"a":1,} the closing brace is byte 7, where a name should start. A
  // bad number or word is reported at its first character, an unknown escape just after its
  // letter, and an unterminated string at the end of the text.
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "message must be a JSON object"},
      {R"("text")", "message must be a JSON object"},
      {"", "message is not valid JSON at byte 0: a value is missing"},
      {"{\"cmd\": ", "message is not valid JSON at byte 8: a value is missing"},
      {R"({"a":1,})", "message is not valid JSON at byte 7: a member name is missing"},
      {R"({"a" 1})", "message is not valid JSON at byte 5: ':' expected"},
      {R"({"a":[1}})", "message is not valid JSON at byte 7: ',' or ']' expected"},
      {R"({"a":{"b":1]})", "message is not valid JSON at byte 11: ',' or '}' expected"},
      {R"({"a":01})", "message is not valid JSON at byte 5: a number starts with 0"},
      {R"({"a":1.})", "message is not valid JSON at byte 7: digits expected after '.'"},
      {R"({"a":tru})", "message is not valid JSON at byte 5: a value is expected"},
      {"{\"a\":\"x\ny\"}", "message is not valid JSON at byte 7: control character in a string"},
      {R"({"a":"\x"})", "message is not valid JSON at byte 8: unknown escape in a string"},
      {R"({"a":"\u12"})", "message is not valid JSON at byte 8: \\u needs four hexadecimal digits"},
      {R"({"a":"open)", "message is not valid JSON at byte 10: unterminated string"},
      {R"({} {})", "message is not valid JSON at byte 3: text after the end of the message"},
      {"{\"a\":" + nested(kMaxMessageDepth) + "}", "message nests deeper than 512 levels"},
  };
  // In the last row the outer object is a level too, so 512 brackets inside it make 513 and are
  // refused.
  for (const auto& [json, error] : cases) {
    auto key = read_message_key(json);
    ASSERT_FALSE(key) << json;
    EXPECT_EQ(key.error().message, error) << json;
  }
  // The deepest message allowed.
  EXPECT_TRUE(read_message_key("{\"a\":" + nested(kMaxMessageDepth - 1) + "}"));
}

}  // namespace
}  // namespace novra::shell
