/*
 * Compares the string quoting used for scripts with the JSON library's own output, in ASCII and in
 * UTF-8 form, and then pins the exact text for one sample.
 */
#include "shell/bridge/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace novra::shell {
namespace {

// Quoting directly and going through the JSON library must never disagree: the texts sit on
// both sides of the line between the two.
TEST(JsonStringLiteral, AgreesWithTheJsonSerializer) {
  // The text with a zero byte needs its length, 8, spelled out, because a plain literal would end
  // at the zero.
  const std::string texts[] = {"",
                               "Command plugin:window|set_title not allowed by ACL",
                               " ~",
                               "quote \" inside",
                               "back\\slash",
                               "tab\there",
                               std::string("nul\0byte", 8),
                               "del\x7f",
                               "caf\xC3\xA9",
                               "line\xE2\x80\xA8separator",
                               "bad \xFF utf-8",
                               "cut \xE2\x82"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto expected = [&](bool ascii) {
      // An indent of -1 keeps the output on one line. The replace handler turns malformed UTF-8
      // into U+FFFD, where the default would throw.
      return nlohmann::json(text).dump(-1, ' ', ascii, nlohmann::json::error_handler_t::replace);
    };
    EXPECT_EQ(json_string_literal(text), expected(true));
    EXPECT_EQ(json_string_literal(text, JsonOutput::utf8), expected(false));
  }
}

TEST(JsonStringLiteral, AsciiOutputEscapesEverythingElse) {
  EXPECT_EQ(json_string_literal("caf\xC3\xA9 \xFF"), R"("caf\u00e9 \ufffd")");
  EXPECT_EQ(json_string_literal("caf\xC3\xA9 \xFF", JsonOutput::utf8), "\"caf\xC3\xA9 \xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace novra::shell
