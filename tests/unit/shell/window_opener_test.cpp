/*
 * Checks keeps_opener, which decides from the opener's address and the target's address whether a
 * new window keeps its link to the opener.
 */
#include "shell/window_opener.h"

#include <gtest/gtest.h>

#include <tuple>

namespace novra::shell {
namespace {

TEST(WindowOpener, OnlyTheOpenersOwnOriginKeepsIt) {
  // Scheme, host and port must all agree, so port 8082 or https loses the opener. A blob address
  // counts by the address inside it, and a data address doesn't match even itself.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"http://localhost:8081/", "http://localhost:8081/pages/popup.html?via=open", true},
      {"http://localhost:8081/", "", true},
      {"http://localhost:8081/", "about:blank", true},
      {"http://localhost:8081/", "blob:http://localhost:8081/5f1b", true},
      {"http://localhost:8081/", "http://127.0.0.1:8081/", false},
      {"http://localhost:8081/", "http://localhost:8082/", false},
      {"http://localhost:8081/", "https://localhost:8081/", false},
      {"http://localhost:8081/", "https://wallet.example/", false},
      {"http://localhost:8081/", "data:text/html,<p>hi</p>", false},
      {"http://localhost:8081/", "about:srcdoc", false},
      {"data:text/html,a", "data:text/html,a", false},
      {"http://localhost:8081/", "not a url", false},
      {"", "http://localhost:8081/", false},
  };
  for (const auto& [opener, target, kept] : cases) {
    EXPECT_EQ(keeps_opener(opener, target), kept) << opener << " opens " << target;
  }
}

}  // namespace
}  // namespace novra::shell
