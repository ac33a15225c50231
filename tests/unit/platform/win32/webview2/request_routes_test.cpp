/*
 * Checks that three judgements of an address agree: the shell's caller classification,
 * is_scheme_request, and the filter patterns from scheme_request_filters. Each address is parsed
 * and written back in normalised form, then put to the two helpers, which try it against every
 * registered scheme. The classification of the parsed URL is the reference for both.
 */
#include "platform/win32/webview2/request_routes.h"

#include <gtest/gtest.h>

#include <variant>

#include "shell/bridge/admission.h"
#include "shell/bridge/names.h"
#include "web/url/url.h"

namespace novra::webview2 {
namespace {

// The engine's filter wildcards: "*" any run of characters, "?" exactly one.
bool wildcard_matches(std::string_view pattern, std::string_view text) {
  // The match covers the whole text, so a used-up pattern fails if characters are left over.
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*')
    return wildcard_matches(pattern.substr(1), text) ||
           (!text.empty() && wildcard_matches(pattern, text.substr(1)));
  return !text.empty() && (pattern.front() == '?' || pattern.front() == text.front()) &&
         wildcard_matches(pattern.substr(1), text.substr(1));
}

bool caught_by_filters(std::string_view address) {
  for (const std::string_view name : shell::kRegisteredSchemes)
    for (const std::string& filter : scheme_request_filters(name))
      if (wildcard_matches(filter, address)) return true;
  return false;
}

bool routed(std::string_view address) {
  for (const std::string_view name : shell::kRegisteredSchemes)
    if (is_scheme_request(address, name)) return true;
  return false;
}

// What the shell counts as its own is exactly what the engine hands it: nothing it trusts
// can go out to the network, and nothing it is handed is someone else's.
TEST(RequestRoutes, TheFiltersCatchExactlyWhatTheShellCountsAsItsOwn) {
  // The rows give no expected verdict, since the test demands agreement only. They vary port,
  // letter case, trailing dot, scheme and subdomain, and one carries an own address inside its
  // query.
  for (const std::string_view written : {"http://novra.localhost/",
                                         "https://novra.localhost/wallet?x#y",
                                         "http://novra.localhost:8081/",
                                         "https://novra.localhost:1/a",
                                         "http://ipc.localhost/plugin%3Awindow%7Cset_title",
                                         "https://ipc.localhost/x",
                                         "http://ipc.localhost:3000/x",
                                         "http://IPC.LocalHost/x",
                                         "http://novra.localhost.:80/",
                                         "http://novra.localhost.example/",
                                         "http://novra.example/",
                                         "http://xnovra.localhost/",
                                         "http://localhost/",
                                         "http://localhost:8081/",
                                         "http://other.localhost/",
                                         "ws://ipc.localhost/",
                                         "ftp://novra.localhost/",
                                         "http://a.novra.localhost/",
                                         "http://example.com/?http://novra.localhost/",
                                         "http://127.0.0.1/"}) {
    const auto url = web::parse_url(written);
    ASSERT_TRUE(url) << written;
    // The engine matches its filters against the normalised address without the fragment.
    const std::string address = url->href(true);
    const bool own = std::holds_alternative<context::LocalCaller>(
        shell::classify_caller(*url, shell::OwnOriginForm::http_host));
    EXPECT_EQ(routed(address), own) << address;
    EXPECT_EQ(caught_by_filters(address), own) << address;
  }
}

TEST(RequestRoutes, FiltersForEitherSchemeAndAnyPort) {
  EXPECT_EQ(scheme_request_filters("ipc"),
            (std::vector<std::string>{"http://ipc.localhost/*", "http://ipc.localhost:*",
                                      "https://ipc.localhost/*", "https://ipc.localhost:*"}));
}

}  // namespace
}  // namespace novra::webview2
