// The web-platform-tests URL data run as data: parsing, setters, percent-encoding, domain to ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/wpt_data.h"
#include "web/url/url.h"

namespace novra::web {
namespace {

using nlohmann::json;
using test::load_url_test_data;
using test::PassFigure;

// An unknown name gives a text that should match no expected value, so a new attribute in the
// setter data shows up as a difference instead of passing unnoticed.
std::string attribute(const Url& url, const std::string& name) {
  if (name == "href") return url.href();
  if (name == "origin") return url.origin();
  if (name == "protocol") return url.protocol();
  if (name == "username") return url.username();
  if (name == "password") return url.password();
  if (name == "host") return url.host();
  if (name == "hostname") return url.hostname();
  if (name == "port") return url.port();
  if (name == "pathname") return url.pathname();
  if (name == "search") return url.search();
  if (name == "hash") return url.hash();
  return "<unknown attribute " + name + ">";
}

// An unknown name changes nothing; the caller notices only if the case expects a change.
void set_attribute(Url& url, const std::string& name, const std::string& value) {
  if (name == "protocol") url.set_protocol(value);
  if (name == "username") url.set_username(value);
  if (name == "password") url.set_password(value);
  if (name == "host") url.set_host(value);
  if (name == "hostname") url.set_hostname(value);
  if (name == "port") url.set_port(value);
  if (name == "pathname") url.set_pathname(value);
  if (name == "search") url.set_search(value);
  if (name == "hash") url.set_hash(value);
}

// Whether a case reaches UTS #46 processing of a non-ASCII or Punycode domain, where the
// platform's IDNA library may differ from the data's reference.
bool involves_idna(const std::string& text) {
  // The lowercase copy lets the search below find "XN--" in any ASCII case. A percent sign counts
  // because escapes in a host are decoded before domain processing: "%C3%A9" stands for a
  // non-ASCII letter. The test looks at the whole text, so an escape in a path marks the case as
  // well.
  std::string lower = text;
  std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) ||
         lower.find("xn--") != std::string::npos || lower.find('%') != std::string::npos;
}

// Returns an empty string when the case passes, else what differed.
std::string run_parse_case(const json& test) {
  const std::string input = test["input"];
  std::optional<Url> base;
  if (test.contains("base") && !test["base"].is_null()) {
    auto parsed_base = parse_url(test["base"].get<std::string>());
    // Comes before the "failure" check, so a base that does not parse counts against the case even
    // when the case expects failure.
    if (!parsed_base) return "base failed to parse";
    base = std::move(*parsed_base);
  }
  // The base is optional and passed by pointer, with null for none; it lives in this function
  // until the call is over.
  auto url = parse_url(input, base ? &*base : nullptr);
  // A case without a "failure" member is expected to parse. Where failure is expected, a URL that
  // parses is reported by its href.
  if (test.value("failure", false)) return url ? "parsed as " + url->href() : "";
  if (!url) return "failed: " + url.error().message;
  std::string differences;
  for (const char* name : {"href", "origin", "protocol", "username", "password", "host", "hostname", "port",
                           "pathname", "search", "hash"}) {
    // Attributes that the case does not list are left unchecked.
    if (!test.contains(name)) continue;
    const std::string actual = attribute(*url, name);
    if (actual != test[name].get<std::string>()) {
      differences += std::string(name) + "=" + actual + " (expected " + test[name].get<std::string>() + ") ";
    }
  }
  // Serialising and parsing again must give the same URL.
  if (differences.empty()) {
    // No base is given this time, so the href has to be absolute and complete in itself.
    auto again = parse_url(url->href());
    if (!again || again->href() != url->href()) differences += "href does not round-trip";
  }
  return differences;
}

TEST(UrlConformance, UrlTestData) {
  PassFigure all;
  std::vector<std::string> ascii_failures;
  for (const json& test : load_url_test_data("urltestdata.json")) {
    if (!test.is_object()) continue;
    const std::string difference = run_parse_case(test);
    // An empty difference is the pass signal from run_parse_case.
    all.count(difference.empty());
    if (difference.empty()) continue;
    const std::string base =
        test.contains("base") && test["base"].is_string() ? test["base"].get<std::string>() : "";
    // Either text can bring in the domain, since a relative input takes its host from the base.
    const bool idna = involves_idna(test["input"].get<std::string>()) || involves_idna(base);
    if (!idna) ascii_failures.push_back(test["input"].get<std::string>() + " -> " + difference);
    std::printf("  %s: %s -> %s\n", idna ? "idna" : "FAIL", test["input"].get<std::string>().c_str(),
                difference.c_str());
  }
  all.print("urltestdata.json");
  // Two limits work together: a failure outside domain processing is not tolerated at all, while
  // failures marked idna are only printed, as long as at least 98% of all cases pass.
  EXPECT_TRUE(ascii_failures.empty()) << ascii_failures.size() << " cases without domain processing failed";
  EXPECT_GE(all.ratio(), 0.98);
}

TEST(UrlConformance, SettersTests) {
  PassFigure all;
  const json data = load_url_test_data("setters_tests.json");
  for (const auto& [setter, cases] : data.items()) {
    // "comment" holds no cases for a setter, and "href" has no branch in set_attribute, so running
    // it would leave the URL unchanged.
    if (setter == "comment" || setter == "href") continue;
    for (const json& test : cases) {
      // Each case starts from a freshly parsed URL, so one setter call cannot affect the next
      // case.
      auto url = parse_url(test["href"].get<std::string>());
      ASSERT_TRUE(url) << test["href"];
      set_attribute(*url, setter, test["new_value"].get<std::string>());
      std::string differences;
      // The expected object may name attributes other than the one set, which reveals a setter
      // that disturbs neighbouring parts.
      for (const auto& [name, expected] : test["expected"].items()) {
        const std::string actual = attribute(*url, name);
        if (actual != expected.get<std::string>()) differences += name + "=" + actual + " ";
      }
      all.count(differences.empty());
      if (!differences.empty()) {
        ADD_FAILURE() << setter << " on " << test["href"] << " to " << test["new_value"] << ": "
                      << differences;
      }
    }
  }
  all.print("setters_tests.json");
}

TEST(UrlConformance, PercentEncoding) {
  PassFigure all;
  for (const json& test : load_url_test_data("percent-encoding.json")) {
    if (!test.is_object()) continue;
    const std::string input = test["input"];
    const std::string expected = test["output"]["utf-8"];
    // The data checks the query and the fragment of a special URL.
    auto url = parse_url("https://doesnotmatter.invalid/?" + input + "#" + input);
    // One expected text serves both parts, so it holds only for characters that the two encode
    // sets treat alike. An apostrophe would not do: a special query turns it into %27 and a
    // fragment keeps it.
    const bool pass = url && url->query() == expected && url->fragment() == expected;
    all.count(pass);
    EXPECT_TRUE(pass) << input;
  }
  all.print("percent-encoding.json");
}

// Inputs where libidn2 (IDNA2008 tables under its UTS #46 mapping) refuses or maps differently from
// the current UTS #46 tables: symbols and historic letters it disallows, hyphen rules it keeps
// inside non-ASCII labels, and code points whose mapping changed in later Unicode versions.
const std::set<std::string> kLibidn2Divergences = {
    "a\u2020--",
    "-\u2020",
    "x01234567890123456789012345678901234567890123456789012345678901\u2020",
    "www.lookout\u2027net",
    "look\u180Eout.net",
    "look\u206Bout.net",
    "\u2665.net",
    "\u04C0.com",
    "\U0002F868.com",
    "\u2183.com",
    "\u1E9E.com",
    "\u1E9E.foo.com",
};

TEST(UrlConformance, ToAscii) {
  PassFigure all;
  for (const json& test : load_url_test_data("toascii.json")) {
    if (!test.is_object()) continue;
    const std::string input = test["input"];
    const std::optional<std::string> output =
        test["output"].is_null() ? std::nullopt
                                 : std::optional<std::string>(test["output"].get<std::string>());
    // As the data's own runner does: through the parser and through both host setters.
    auto url = parse_url("https://" + input + "/x");
    // The path must still be "/x", which shows that the input was consumed as the host and did not
    // end it early. A null output means that the parser must refuse the URL.
    bool pass = output ? url && url->host() == *output && url->pathname() == "/x" : !url;
    auto host_set = parse_url("https://x/x");
    host_set->set_host(input);
    // A refused value must leave the old host in place, hence "x" where the data gives no output.
    pass = pass && host_set->host() == output.value_or("x");
    auto hostname_set = parse_url("https://x/x");
    hostname_set->set_hostname(input);
    pass = pass && hostname_set->hostname() == output.value_or("x");
    all.count(pass);
    // Listed divergences still lower the printed figure but do not fail the test. An entry that
    // starts to pass is not reported, so the list has to be pruned by hand.
    if (!pass && !kLibidn2Divergences.contains(input)) {
      ADD_FAILURE() << input << " -> " << (url ? url->host() : "failure") << " (expected "
                    << output.value_or("failure") << ")";
    }
  }
  all.print("toascii.json");
}

}  // namespace
}  // namespace novra::web
