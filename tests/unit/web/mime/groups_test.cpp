/*
 * Runs the MIME type group predicates, the minimizer and the JavaScript essence match over
 * conformance data and a few fixed strings. In the data-driven tests an input goes through
 * parse_mime_type first, and the parsed record is what the functions under test receive. The gtest
 * expectations decide the outcome; the passed/total line is printed for information only.
 */
#include "web/mime/groups.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "tests/support/testdata.h"

namespace novra::web {
namespace {

using testing::read_json;

TEST(MimeGroups, ConformanceCases) {
  // The keys must be spelled exactly like the group names in the JSON, because actual and expected
  // groups are compared as sets of these strings.
  const std::map<std::string, std::function<bool(const MimeType&)>> groups = {
      {"image", is_image_mime_type},
      {"audio or video", is_audio_or_video_mime_type},
      {"font", is_font_mime_type},
      {"ZIP-based", is_zip_based_mime_type},
      {"archive", is_archive_mime_type},
      {"XML", is_xml_mime_type},
      {"HTML", is_html_mime_type},
      {"scriptable", is_scriptable_mime_type},
      {"JavaScript", is_javascript_mime_type},
      {"JSON", is_json_mime_type},
  };
  // This copy of the suite predates the standard's correction of "application/font-off" to
  // "application/font-otf"; the standard's list is expected.
  const std::map<std::string, std::set<std::string>> standard_answers = {
      {"application/font-off", {}},
      {"application/font-off;x=x", {}},
  };
  auto cases = read_json("mimesniff/mime-types/mime-groups.json");
  int passed = 0, total = 0;
  for (const auto& entry : cases) {
    if (!entry.is_object()) continue;  // notes between the cases
    auto input = entry.at("input").get<std::string>();
    std::set<std::string> expected;
    for (const auto& group : entry.at("groups")) expected.insert(group.get<std::string>());
    // The lookup uses the raw input text, so a variant with parameters needs its own entry. An
    // empty set means the input must belong to no group.
    if (auto it = standard_answers.find(input); it != standard_answers.end()) expected = it->second;
    ++total;
    auto mime = parse_mime_type(input);
    // Ends the whole test on failure, since *mime below needs a value.
    ASSERT_TRUE(mime.has_value()) << input;
    std::set<std::string> actual;
    for (const auto& [name, belongs] : groups)
      if (belongs(*mime)) actual.insert(name);
    // Comparing whole sets catches a predicate that accepts too much as well as one that accepts
    // too little.
    EXPECT_EQ(actual, expected) << input;
    passed += actual == expected;
  }
  std::cout << "mime-groups.json: " << passed << "/" << total << " passed (" << standard_answers.size()
            << " with the standard's answer)\n";
  EXPECT_TRUE(is_font_mime_type(parse_mime_type("application/font-otf").value()));
}

// The conformance data assumes a user agent that presents HTML and PNG.
bool supported_in_suite(const MimeType& mime) {
  // The essence leaves parameters out, so "text/html;charset=utf-8" counts as supported too.
  return mime.essence() == "text/html" || mime.essence() == "image/png";
}

TEST(MimeGroups, MinimizedTypes) {
  int passed = 0, total = 0;
  auto check = [&](const std::string& input, const std::string& expected) {
    ++total;
    auto mime = parse_mime_type(input);
    // An input that does not parse yields "", which then has to equal the listed output.
    std::string actual = mime ? minimize_supported_mime_type(*mime, supported_in_suite(*mime)) : "";
    EXPECT_EQ(actual, expected) << input;
    passed += actual == expected;
  };
  for (const auto& entry : read_json("mimesniff/mime-types/mime-types-minimized.json"))
    check(entry.at("input").get<std::string>(), entry.at("output").get<std::string>());
  for (const auto& entry : read_json("mimesniff/mime-types/mime-types.json"))
    if (entry.is_object() && entry.contains("minimizedMIMEType"))
      check(entry.at("input").get<std::string>(), entry.at("minimizedMIMEType").get<std::string>());
  std::cout << "minimized MIME types: " << passed << "/" << total << " passed\n";
}

TEST(MimeGroups, JavaScriptEssenceMatchIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(is_javascript_mime_type_essence_match("text/javascript"));
  EXPECT_TRUE(is_javascript_mime_type_essence_match("TEXT/JavaScript1.5"));
  // The argument is compared as a whole string and not parsed first, so a parameter or a leading
  // space defeats the match.
  EXPECT_FALSE(is_javascript_mime_type_essence_match("text/javascript;charset=utf-8"));
  EXPECT_FALSE(is_javascript_mime_type_essence_match(" text/javascript"));
  EXPECT_FALSE(is_javascript_mime_type_essence_match("text/javascript1.6"));
  EXPECT_FALSE(is_javascript_mime_type_essence_match(""));
}

}  // namespace
}  // namespace novra::web
