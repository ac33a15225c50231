#include "shell/window_opener.h"

#include <gtest/gtest.h>

#include <tuple>

namespace novra::shell {
namespace {

const WindowOrigins kOrigins{.wallet = "http://localhost:8081", .own_origins = {"novra://localhost/"}};

TEST(WindowOpener, OnlyTheWalletsPagesOpenAsProgramWindows) {
  const std::tuple<const char*, NewWindowPlace> cases[] = {
      {"http://localhost:8081/pages/popup.html?via=open", NewWindowPlace::program_window},
      {"", NewWindowPlace::program_window},
      {"about:blank", NewWindowPlace::program_window},
      {"http://127.0.0.1:8081/", NewWindowPlace::hand_over},
      {"https://localhost:8081/", NewWindowPlace::hand_over},
      {"https://explorer.example/tx/0xabc", NewWindowPlace::hand_over},
      {"mailto:support@novra.example", NewWindowPlace::hand_over},
      {"file:///home/user/page.html", NewWindowPlace::nowhere},
      {"novra://localhost/", NewWindowPlace::nowhere},
      {"blob:http://localhost:8081/5f1b", NewWindowPlace::nowhere},
      {"data:text/html,<p>hi</p>", NewWindowPlace::nowhere},
      {"about:srcdoc", NewWindowPlace::nowhere},
      {"ms-settings:privacy", NewWindowPlace::nowhere},
      {"not a url", NewWindowPlace::nowhere},
  };
  for (const auto& [target, place] : cases) {
    EXPECT_EQ(place_new_window(kOrigins, target, 1), place) << target;
  }
}

TEST(WindowOpener, PastTheCapNoProgramWindowOpens) {
  const char* wallet_page = "http://localhost:8081/pages/popup.html";
  EXPECT_EQ(place_new_window(kOrigins, wallet_page, kMaxProgramWindows - 1), NewWindowPlace::program_window);
  EXPECT_EQ(place_new_window(kOrigins, wallet_page, kMaxProgramWindows), NewWindowPlace::nowhere);
  EXPECT_EQ(place_new_window(kOrigins, "about:blank", kMaxProgramWindows + 5), NewWindowPlace::nowhere);
  // Handing over is held back by its own pace, not by the windows open.
  EXPECT_EQ(place_new_window(kOrigins, "https://explorer.example/", kMaxProgramWindows),
            NewWindowPlace::hand_over);
}

}  // namespace
}  // namespace novra::shell
