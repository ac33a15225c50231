// Behaviour outside the public URL data: percent coding helpers, invalid UTF-8, origins, the
// state-override entry point, and the bounds on hostile input.
#include "web/url/url.h"

#include <gtest/gtest.h>

#include <string>

namespace novra::web {
namespace {

// One row of the percent-encoding table: a set and the exact text that `input` must become under
// it. Like the other tables here, it is walked by a loop that streams the row's identity, so a
// failure names the row.
struct EncodeCase {
  PercentEncodeSet set;
  const char* expected;
};

// One input holding the ASCII punctuation that tells the sets apart is run through each set. The
// sets are not simply nested: fragment encodes "`" but leaves "#", while query does the reverse.
// "%" stays as it is except in the component and form sets, so text that is already escaped passes
// through the other sets unchanged.
TEST(PercentEncode, EachSetEncodesItsOwnCodePoints) {
  const std::string input = "a \"#'<>?^`{}/:;=@[\\]|$%&+,!()~*";
  const EncodeCase cases[] = {
      {PercentEncodeSet::c0_control, "a \"#'<>?^`{}/:;=@[\\]|$%&+,!()~*"},
      {PercentEncodeSet::fragment, "a%20%22#'%3C%3E?^%60{}/:;=@[\\]|$%&+,!()~*"},
      {PercentEncodeSet::query, "a%20%22%23'%3C%3E?^`{}/:;=@[\\]|$%&+,!()~*"},
      {PercentEncodeSet::special_query, "a%20%22%23%27%3C%3E?^`{}/:;=@[\\]|$%&+,!()~*"},
      {PercentEncodeSet::path, "a%20%22%23'%3C%3E%3F%5E%60%7B%7D/:;=@[\\]|$%&+,!()~*"},
      {PercentEncodeSet::userinfo, "a%20%22%23'%3C%3E%3F%5E%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%7C$%&+,!()~*"},
      {PercentEncodeSet::component,
       "a%20%22%23'%3C%3E%3F%5E%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%7C%24%25%26%2B%2C!()~*"},
      {PercentEncodeSet::application_x_www_form_urlencoded,
       "a%20%22%23%27%3C%3E%3F%5E%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%7C%24%25%26%2B%2C%21%28%29%7E*"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_encode(input, c.set), c.expected) << static_cast<int>(c.set);
}

TEST(PercentEncode, ControlsNonAsciiAndInvalidUtf8) {
  // The literal is split after \x01 because a hex escape would otherwise take the following "a" as
  // another digit. The 5 counts bytes: 01, "a", 7F and the two bytes of U+00E9.
  EXPECT_EQ(percent_encode(std::string("\x01"
                                       "a\x7F\xC3\xA9",
                                       5),
                           PercentEncodeSet::c0_control),
            "%01a%7F%C3%A9");
  // A stray byte is a U+FFFD, as a string of scalar values would carry it.
  EXPECT_EQ(percent_encode("\xFF", PercentEncodeSet::c0_control), "%EF%BF%BD");
  // The last argument turns a space into "+", so a literal "+" has to become %2B to stay
  // distinguishable.
  EXPECT_EQ(percent_encode("a b+c", PercentEncodeSet::application_x_www_form_urlencoded, true), "a+b%2Bc");
}

TEST(PercentDecode, KeepsMalformedSequences) {
  // A "%" without two hex digits after it is kept and scanning resumes at the very next character.
  // In "%%41" the first "%" therefore stays and "%41" still decodes, giving "%A".
  const std::pair<const char*, const char*> cases[] = {
      {"%41%4a%4A", "AJJ"}, {"%zz%4", "%zz%4"}, {"%%41", "%A"},
      {"%", "%"},           {"100%", "100%"},   {"%C3%A9", "\xC3\xA9"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(percent_decode(input), expected) << input;
  // The expected string is built by length because a plain C string would end at the NUL.
  EXPECT_EQ(percent_decode("%00"), std::string(1, '\0'));
}

// The replacement count depends on how far a sequence could still be valid. E2 82 is a proper
// prefix, so it yields one; ED cannot be followed by A0, and C0 can never start a sequence, so
// there each byte yields its own.
TEST(PercentDecode, Utf8LossyReplacesEachMaximalInvalidSubpart) {
  const std::string replacement = "\xEF\xBF\xBD";
  const std::pair<const char*, std::string> cases[] = {
      {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
      {"%FF", replacement},
      {"a%C3", "a" + replacement},
      {"%E2%82", replacement},  // truncated three-byte sequence: one replacement
      {"%ED%A0%80", replacement + replacement + replacement},  // an encoded surrogate
      {"%C0%AF", replacement + replacement},                   // overlong
      {"%EF%BB%BFx", "\xEF\xBB\xBFx"},                         // a BOM is kept
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(percent_decode_utf8_lossy(input), expected) << input;
}

TEST(ParseUrl, InvalidUtf8ReadsAsReplacementCharacter) {
  auto path = parse_url("http://example.com/\xFF\xC3");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->pathname(), "/%EF%BF%BD%EF%BF%BD");
  // The scheme "sc" is not special, so its host is opaque and U+FFFD is percent-encoded instead of
  // being refused as in an http domain.
  auto opaque = parse_url("sc://\xFF/");
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->hostname(), "%EF%BF%BD");
  // U+FFFD is not allowed in a domain.
  EXPECT_FALSE(
      parse_url("http://ex\xFF"
                "ample.com/"));
  // The host is percent-decoded before it is checked, so an escaped FF fails just like the raw
  // byte.
  EXPECT_FALSE(parse_url("http://ex%FFample.com/"));
}

// A default port is dropped from the origin, as are credentials. A blob URL takes the origin of
// the URL in its path, but only for an inner http or https URL; ftp or a nested blob gives "null".
TEST(ParseUrl, Origins) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://localhost:8081", "http://localhost:8081"},
      {"http://localhost:8081/", "http://localhost:8081"},
      {"HTTPS://Example.COM:443/a?b#c", "https://example.com"},
      {"ws://h:80/", "ws://h"},
      {"ftp://u:p@h:2121/", "ftp://h:2121"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"file:///etc/passwd", "null"},
      {"data:text/html,x", "null"},
      {"novra://localhost/index.html", "null"},
      {"blob:https://a.example/uuid", "https://a.example"},
      {"blob:ftp://a.example/", "null"},
      {"blob:blob:https://a.example/", "null"},
  };
  for (const auto& [input, expected] : cases) {
    auto url = parse_url(input);
    ASSERT_TRUE(url) << input;
    EXPECT_EQ(url->origin(), expected) << input;
  }
  EXPECT_FALSE(parse_url("null"));
}

TEST(ParseUrl, RelativeToBase) {
  auto base = parse_url("novra://localhost/");
  ASSERT_TRUE(base);
  auto joined = parse_url("assets/app.js?v=1", &*base);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->href(), "novra://localhost/assets/app.js?v=1");
  EXPECT_FALSE(parse_url("assets/app.js"));
}

// The calls share one record and change it in place, so their order matters: the 443 step clears
// the port that the 8080 step set, because 443 is the https default. A refused hostname must leave
// the old host, and 65536 is one above the largest port.
TEST(StateOverride, ReportsFailureWhereTheStandardDoes) {
  auto url = parse_url("https://example.com/");
  ASSERT_TRUE(url);
  EXPECT_FALSE(parse_with_state_override("example.org:8080", *url, UrlParserState::hostname));
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_FALSE(parse_with_state_override("x", *url, UrlParserState::port));
  EXPECT_FALSE(parse_with_state_override("65536", *url, UrlParserState::port));
  EXPECT_TRUE(parse_with_state_override("8080", *url, UrlParserState::port));
  EXPECT_EQ(url->port(), "8080");
  EXPECT_TRUE(parse_with_state_override("443", *url, UrlParserState::port));
  EXPECT_EQ(url->port(), "");
  EXPECT_FALSE(parse_with_state_override("a b", *url, UrlParserState::hostname));
  EXPECT_TRUE(parse_with_state_override("xn--zca.example", *url, UrlParserState::hostname));
  EXPECT_EQ(url->hostname(), "xn--zca.example");
}

TEST(StateOverride, OpaquePathOnAnEmptyRecord) {
  // Canonicalising a pattern's opaque path starts from a record whose path is empty.
  Url url;
  // The trailing space must survive, so input given with a state override is not trimmed.
  ASSERT_TRUE(parse_with_state_override("text plain ", url, UrlParserState::opaque_path));
  EXPECT_TRUE(url.has_opaque_path());
  EXPECT_EQ(url.pathname(), "text plain ");
}

TEST(HostileInput, LongInputsStayBounded) {
  // Long runs that each loop of the parser meets; the results are exact, so nothing is lost.
  const std::string digits(100000, '9');
  EXPECT_FALSE(parse_url("http://h:" + digits + "/"));
  EXPECT_FALSE(parse_url("http://" + digits + "/"));  // ends in a number: too big for IPv4
  // Leading zeros add nothing to the value, so the port is limited by its value and not by its
  // digit count.
  auto zeros = parse_url("http://h:" + std::string(100000, '0') + "8081/");
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->port(), "8081");
  auto ats = parse_url("http://" + std::string(10000, '@') + "h/");
  ASSERT_TRUE(ats);
  // The last "@" ends the credentials; the 9999 before it belong to the username, each written as
  // the three characters "%40".
  EXPECT_EQ(ats->username().size(), 9999u * 3);
  auto dots = parse_url("http://h/" + std::string(100000, '.') + "/../" + std::string(50000, '/'));
  ASSERT_TRUE(dots);
  // The ".." removes the long segment; each later "/" starts an empty one.
  EXPECT_EQ(dots->pathname().size(), 50000u + 1);
  // An IPv6 address may contain "::" only once, so the run of colons is refused.
  EXPECT_FALSE(parse_url("http://[" + std::string(100000, ':') + "]/"));
}

}  // namespace
}  // namespace novra::web
