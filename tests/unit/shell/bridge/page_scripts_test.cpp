/*
 * Checks the JavaScript a page is given before its own code runs. One test renders the start-up
 * script from a struct of values and searches the text for the filled lines; the next asks for the
 * full ordered list and finds each script by a fragment it must contain. The last turns the two
 * security patterns into names and passes one on to the supporting scripts. All checks are on
 * text; no script is run.
 */
#include "shell/bridge/page_scripts.h"

#include <gtest/gtest.h>

#include "context/command_groups.h"
#include "shell/bridge/script.h"

namespace novra::shell {
namespace {

// The key holds a quote, a closing script tag and a placeholder name, so it shows both the
// escaping and that filled-in text is not scanned again.
TEST(BridgeScript, FillsThePlaceholdersOnce) {
  const std::string script = render_bridge_script(
      {.os_name = "linux",
       .channel_fetch_command = context::kChannelFetchCommand,
       .invoke_key = "k\"ey</script>__NOVRA_OS_NAME__",
       .process_message_function = "(message) => window.webkit.messageHandlers.ipc.postMessage(message)"});
  EXPECT_NE(script.find(R"(const osName = "linux";)"), std::string::npos);
  EXPECT_NE(script.find(R"(const channelFetchCommand = "plugin:channel|fetch";)"), std::string::npos);
  // The key stays one string literal; a placeholder name inside it is not filled again.
  EXPECT_NE(script.find(R"(const invokeKey = "k\"ey</script>__NOVRA_OS_NAME__";)"), std::string::npos);
  // The parentheses around the function matter: without them, (text) would belong to the arrow
  // function's body and the function itself would not be called.
  EXPECT_NE(script.find("((message) => window.webkit.messageHandlers.ipc.postMessage(message))(text)"),
            std::string::npos);
  // The OS name placeholder is left out of these checks because the key carries that very text and
  // keeps it.
  EXPECT_EQ(script.find("__NOVRA_INVOKE_KEY__"), std::string::npos);
  EXPECT_EQ(script.find("__NOVRA_PROCESS_MESSAGE__"), std::string::npos);
  EXPECT_EQ(script.find("__NOVRA_CHANNEL_FETCH_COMMAND__"), std::string::npos);
  EXPECT_NE(script.find(R"(const names = {scheme: "ipc", callback: "Novra-Callback", error: "Novra-Error", )"
                        R"(invokeKey: "Novra-Invoke-Key", channelId: "Novra-Channel-Id", )"
                        R"(responseStatus: "Novra-Response"};)"),
            std::string::npos);
}

TEST(PageScripts, StartUpScriptFirstThenTheRestWithTheLabels) {
  const auto scripts =
      page_scripts({.bridge_script = "/* start-up */", .window_label = "main", .webview_label = "w\"1"});
  // The count is asserted first, and fatally, because the lines below index up to scripts[5].
  ASSERT_EQ(scripts.size(), 6u);
  EXPECT_EQ(scripts[0], "/* start-up */");
  EXPECT_NE(scripts[1].find("__NOVRA_SHELL__"), std::string::npos);
  EXPECT_NE(scripts[2].find(R"(currentWindow: Object.freeze({ label: "main" }))"), std::string::npos);
  EXPECT_NE(scripts[2].find(R"(currentWebview: Object.freeze({ label: "w\"1" }))"), std::string::npos);
  EXPECT_NE(scripts[3].find("registerCallback"), std::string::npos);
  EXPECT_NE(scripts[4].find("'call'"), std::string::npos);
  EXPECT_NE(scripts[5].find("start_dragging"), std::string::npos);
  EXPECT_NE(scripts[2].find(R"('pattern', { value: "brownfield")"), std::string::npos);
  for (const auto& script : scripts) {
    EXPECT_EQ(script.find("__NOVRA_WINDOW_LABEL__"), std::string::npos);
    EXPECT_EQ(script.find("__NOVRA_PATTERN__"), std::string::npos);
  }
}

TEST(PageScripts, SecurityPatternNames) {
  EXPECT_EQ(security_pattern_name(context::BrownfieldPattern{}), "brownfield");
  EXPECT_EQ(security_pattern_name(context::IsolationPattern{.folder = "isolation"}), "isolation");
  // This list has no start-up script in front, so the pattern sits at index 1 here and at index 2
  // in the list from page_scripts.
  const auto isolated = bridge_support_scripts("main", "main", "isolation");
  EXPECT_NE(isolated[1].find(R"('pattern', { value: "isolation")"), std::string::npos);
}

}  // namespace
}  // namespace novra::shell
