// Runs the web-platform-tests URL Pattern data (urlpatterntestdata.json) the way its own
// harness does, and prints the pass figure.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "web/url/url.h"
#include "web/url_pattern/url_pattern.h"

namespace novra::web {
namespace {

using nlohmann::json;

// Indexed by the number that run_case casts to UrlPatternComponent, and default_expected_pattern
// switches on these positions (3 is the hostname, 7 the hash), so this order cannot change alone.
constexpr const char* kComponentNames[] = {"protocol", "username", "password", "hostname",
                                           "port",     "pathname", "search",   "hash"};

// The data holds lone UTF-16 surrogates, which a page's script would see as U+FFFD.
std::string replace_lone_surrogates(const std::string& text) {
  auto surrogate_at = [&](std::size_t i, char low, char high) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
    const char x = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 3])));
    return d == 'd' && x >= low && x <= high;
  };
  // The rewrite works on the raw JSON text because the parser throws on an escape for half a
  // surrogate pair.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // An escaped backslash is copied as a pair. Otherwise its second half would join a following
    // ud800, and literal text would be taken for an escape.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += "\\\\";
      i += 2;
    } else if (surrogate_at(i, '8', 'b') && surrogate_at(i + 6, 'c', 'f')) {
      out.append(text, i, 12);
      i += 12;
    } else if (surrogate_at(i, '8', 'f')) {
      out += "\\ufffd";
      i += 6;
    } else {
      out += text[i++];
    }
  }
  return out;
}

json load_cases() {
  std::ifstream file(std::string(NOVRA_TESTDATA_DIR) + "/urlpattern/urlpatterntestdata.json");
  std::stringstream text;
  text << file.rdbuf();
  // A file that cannot be opened leaves the text empty, and parse then throws, so missing data
  // fails the test instead of counting zero cases.
  return json::parse(replace_lone_surrogates(text.str()));
}

UrlPatternInit init_from(const json& object) {
  UrlPatternInit init;
  auto take = [&](const char* key, std::optional<std::string>& member) {
    if (object.contains(key)) member = object[key].get<std::string>();
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

UrlPatternInput input_from(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  return init_from(value);
}

std::expected<UrlPattern, Error> construct(const json& arguments) {
  UrlPatternOptions options;
  std::optional<std::string> base_url;
  // (input, baseURL, options): a third argument that is no dictionary cannot become options.
  if (arguments.size() == 3 && !arguments[2].is_object())
    return std::unexpected(Error{"options are no dictionary"});
  // Later arguments are told apart by type, not position: ["/a", {"ignoreCase": true}] sets only
  // the option, while a string in second place sets the base URL.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].is_string()) base_url = arguments[i].get<std::string>();
    if (arguments[i].is_object()) options.ignore_case = arguments[i].value("ignoreCase", false);
  }
  if (arguments.empty()) return UrlPattern::create(UrlPatternInit{}, options);
  if (arguments[0].is_string()) return UrlPattern::create(arguments[0].get<std::string>(), base_url, options);
  if (base_url) return std::unexpected(Error{"a dictionary with a base URL"});
  // A dictionary followed by a string that is not a base URL (three arguments) is rejected too.
  return UrlPattern::create(init_from(arguments[0]), options);
}

bool contains(const json& list, const std::string& value) {
  return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// The harness's expectation for a component's pattern string when the data gives none.
std::string default_expected_pattern(const json& entry, std::size_t c) {
  // Lists, for each component, the ones whose presence in a dictionary stops it from taking its
  // value from the base URL, so that it defaults to a wildcard. All eight names need an entry,
  // since at() throws on a missing key.
  static const std::map<std::string, std::vector<std::string>> kEarlier = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
  const std::string component = kComponentNames[c];
  const json& pattern = entry["pattern"];
  std::optional<Url> base;
  if (!pattern.empty() && pattern[0].is_object() && pattern[0].contains("baseURL")) {
    if (auto url = parse_url(pattern[0]["baseURL"].get<std::string>())) base = *url;
  } else if (pattern.size() > 1 && pattern[1].is_string()) {
    if (auto url = parse_url(pattern[1].get<std::string>())) base = *url;
  }
  // The order of the rules matters: this list overrides even a value the pattern gives, and a
  // given value overrides the base URL.
  if (contains(entry.value("exactly_empty_components", json::array()), component)) return "";
  if (!pattern.empty() && pattern[0].is_object() && pattern[0].contains(component) &&
      !pattern[0][component].get<std::string>().empty()) {
    return pattern[0][component].get<std::string>();
  }
  if (!pattern.empty() && pattern[0].is_object()) {
    for (const std::string& earlier : kEarlier.at(component)) {
      if (pattern[0].contains(earlier)) return "*";
    }
  }
  // Credentials are never expected from the base URL, so the switch has no case for positions 1
  // and 2.
  if (base && component != "username" && component != "password") {
    switch (c) {
      case 0:
        return base->scheme();
      case 3:
        return base->hostname();
      case 4:
        return base->port();
      case 5:
        return base->pathname();
      case 6:
        return base->query().value_or("");
      case 7:
        return base->fragment().value_or("");
      default:
        break;
    }
  }
  return "*";
}

// Runs one case; returns the first difference, or "" when it passes.
std::string run_case(const json& entry) {
  auto pattern = construct(entry["pattern"]);
  if (entry.value("expected_obj", json()) == "error") return pattern ? "constructed, expected an error" : "";
  if (!pattern) return "construction failed: " + pattern.error().message;

  const json expected_obj = entry.value("expected_obj", json::object());
  for (std::size_t c = 0; c < kUrlPatternComponentCount; ++c) {
    const std::string expected = expected_obj.contains(kComponentNames[c])
                                     ? expected_obj[kComponentNames[c]].get<std::string>()
                                     : default_expected_pattern(entry, c);
    const std::string& actual = pattern->component(static_cast<UrlPatternComponent>(c));
    if (actual != expected)
      return std::string(kComponentNames[c]) + " is \"" + actual + "\", expected \"" + expected + "\"";
  }
  if (!entry.contains("inputs")) return "";

  const json& inputs = entry["inputs"];
  if (inputs.empty()) return "";
  const UrlPatternInput input = input_from(inputs[0]);
  std::optional<std::string> base_url;
  if (inputs.size() > 1) base_url = inputs[1].get<std::string>();
  auto tested = pattern->test(input, base_url);
  auto executed = pattern->exec(input, base_url);
  const json& expected_match = entry["expected_match"];
  // An expected error needs both calls to return one; a plain non-match does not count.
  if (expected_match == "error") return tested || executed ? "matched, expected an error" : "";
  if (!tested || !executed) return "match failed: " + (tested ? executed.error() : tested.error()).message;
  if (*tested != !expected_match.is_null()) return *tested ? "test() matched" : "test() did not match";
  if (expected_match.is_null()) return executed->has_value() ? "exec() matched" : "";
  if (!executed->has_value()) return "exec() did not match";

  const UrlPatternResult& result = **executed;
  // Without an inputs list of its own, the expectation is the list that was passed in. Only the
  // number of entries is compared.
  const json expected_inputs = expected_match.value("inputs", inputs);
  if (result.inputs.size() != expected_inputs.size()) return "exec() inputs differ in number";
  for (std::size_t c = 0; c < kUrlPatternComponentCount; ++c) {
    json expected = expected_match.value(kComponentNames[c], json());
    // A component missing from the expectation should have matched an empty string. Its pattern is
    // taken to be a wildcard, which captures that as group "0", unless the case lists it as
    // exactly empty, where no group is expected.
    if (expected.is_null()) {
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!contains(entry.value("exactly_empty_components", json::array()), kComponentNames[c])) {
        expected["groups"]["0"] = "";
      }
    }
    const UrlPatternComponentResult& actual = result.components[c];
    if (json(actual.input) != expected["input"]) {
      return std::string(kComponentNames[c]) + " input is \"" + actual.input + "\", expected " +
             expected["input"].dump();
    }
    json groups = json::object();
    // A group that took no part in the match becomes JSON null, distinct from one that captured
    // "". Comparing objects ignores the order of the groups.
    for (const auto& [name, value] : actual.groups) groups[name] = value ? json(*value) : json();
    if (groups != expected["groups"]) {
      return std::string(kComponentNames[c]) + " groups are " + groups.dump() + ", expected " +
             expected["groups"].dump();
    }
  }
  return "";
}

TEST(UrlPatternConformance, WebPlatformTestsData) {
  const json cases = load_cases();
  std::size_t passed = 0;
  for (const json& entry : cases) {
    const std::string difference = run_case(entry);
    if (difference.empty()) {
      ++passed;
    } else {
      std::cout << "  fails: " << entry["pattern"].dump() << " " << entry.value("inputs", json()).dump()
                << ": " << difference << "\n";
    }
  }
  std::cout << "URL pattern conformance: " << passed << " of " << cases.size() << " cases pass\n";
  // Single differences are printed, not asserted; a drop below 95 percent fails the test.
  // Multiplying both sides avoids a rounded division: of 300 cases, 285 are enough (28500 against
  // 28500) and 284 are not.
  EXPECT_GE(passed * 100, cases.size() * 95);
}

}  // namespace
}  // namespace novra::web
