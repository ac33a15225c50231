#include "shell/navigation_policy.h"

#include <gtest/gtest.h>

#include <tuple>

namespace novra::shell {
namespace {

// Both forms of the own origin, so one table covers each system's.
const WindowOrigins kOrigins{
    .wallet = "http://localhost:8081",
    .own_origins = {"novra://localhost/", "http://novra.localhost/", "https://novra.localhost/"}};

constexpr NavigationDecision kLoad{.outcome = NavigationOutcome::load, .close_window = false};
constexpr NavigationDecision kHandOver{.outcome = NavigationOutcome::hand_over, .close_window = false};
constexpr NavigationDecision kHandOverAndClose{.outcome = NavigationOutcome::hand_over, .close_window = true};
constexpr NavigationDecision kRefuse{.outcome = NavigationOutcome::refuse, .close_window = false};

TEST(NavigationPolicy, MainWindowKeepsToTheWalletAndTheOwnOrigin) {
  const std::tuple<const char*, NavigationDecision> cases[] = {
      {"http://localhost:8081/", kLoad},
      {"http://localhost:8081/send?to=x#fee", kLoad},
      {"http://LOCALHOST:8081/", kLoad},
      {"novra://localhost/", kLoad},
      {"novra://localhost/any/path", kLoad},
      {"http://novra.localhost/", kLoad},
      {"https://novra.localhost/index.html", kLoad},
      // Same host, another origin: the scheme and the port count.
      {"https://localhost:8081/", kHandOver},
      {"http://localhost:8082/", kHandOver},
      {"http://127.0.0.1:8081/", kHandOver},
      {"https://explorer.example/tx/0xabc", kHandOver},
      {"http://localhost:8081@evil.example/", kHandOver},
      {"mailto:support@novra.example", kHandOver},
      {"tel:+15551234567", kHandOver},
      {"novra://other/", kRefuse},
      {"ipc://localhost/key", kRefuse},
      {"about:blank", kRefuse},
      {"blob:http://localhost:8081/5f1b", kRefuse},
      {"file:///etc/passwd", kRefuse},
      {"data:text/html,<p>hi</p>", kRefuse},
      {"javascript:alert(1)", kRefuse},
      {"ms-settings:privacy", kRefuse},
      {"bitcoin:bc1qxyz", kRefuse},
      {"", kRefuse},
      {"not a url", kRefuse},
  };
  for (const auto& [target, expected] : cases) {
    EXPECT_EQ(top_level_navigation(kOrigins, WindowKind::main, target), expected) << target;
  }
}

TEST(NavigationPolicy, PopupsKeepToTheWalletAndCloseWhenTheyLeaveForTheWeb) {
  const std::tuple<const char*, NavigationDecision> cases[] = {
      {"http://localhost:8081/pages/popup.html", kLoad},
      {"about:blank", kLoad},
      {"https://explorer.example/", kHandOverAndClose},
      {"http://127.0.0.1:8081/", kHandOverAndClose},
      // A mail address opens beside the popup, which stays on its page.
      {"mailto:a@b.example", kHandOver},
      // Only http, https and about:blank load in a window a page opened.
      {"novra://localhost/", kRefuse},
      {"http://novra.localhost/", kHandOverAndClose},
      {"file:///tmp/page.html", kRefuse},
      {"data:text/html,x", kRefuse},
      {"about:srcdoc", kRefuse},
  };
  for (const auto& [target, expected] : cases) {
    EXPECT_EQ(top_level_navigation(kOrigins, WindowKind::popup, target), expected) << target;
  }
}

TEST(NavigationPolicy, DocumentAddressesWaitForTheirResponse) {
  const std::vector<std::string> registered = {"novra", "ipc"};
  const std::tuple<const char*, bool> cases[] = {
      {"https://explorer.example/", true},
      {"http://localhost:8081/", true},
      {"about:blank", true},
      {"data:text/html,x", true},
      {"blob:http://localhost:8081/1", true},
      {"file:///tmp/x", true},
      {"novra://localhost/", true},
      {"ipc://localhost/k", true},
      {"mailto:a@b.example", false},
      {"tel:+1555", false},
      {"ms-settings:privacy", false},
      {"bitcoin:bc1q", false},
      {"not a url", false},
  };
  for (const auto& [target, document] : cases)
    EXPECT_EQ(is_document_address(target, registered), document) << target;
}

TEST(NavigationPolicy, OriginsOfTheMainWindow) {
  const WindowOrigins origins = window_origins_of("http://localhost:8081/");
  EXPECT_EQ(origins.wallet, "http://localhost:8081");
  ASSERT_FALSE(origins.own_origins.empty());
  EXPECT_EQ(top_level_navigation(origins, WindowKind::main, origins.own_origins.front()), kLoad);
}

}  // namespace
}  // namespace novra::shell
