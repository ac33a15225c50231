/*
 * Checks the message shown when the web runtime is missing, with the runtime's name and download
 * address placed in its text.
 */
#include "shell/missing_runtime_dialog.h"

#include <gtest/gtest.h>

namespace novra::shell {
namespace {

TEST(MissingRuntimeDialog, ThreeParagraphsWithTheDownloadLink) {
  const auto dialog = missing_runtime_dialog("WebView2 Runtime", "https://example.com/webview2");
  EXPECT_EQ(dialog.title, "Error");
  EXPECT_EQ(dialog.text,
            "Could not find the WebView2 Runtime.\n\n"
            "Make sure it is installed or download it from https://example.com/webview2\n\n"
            "You may have it installed on another user account, but it is not available for this one.\n");
  // The address is also handed over by itself, so the link need not be searched for in the text.
  EXPECT_EQ(dialog.link_address, "https://example.com/webview2");
}

}  // namespace
}  // namespace novra::shell
