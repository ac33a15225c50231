/*
 * Runs the window set-up with the real bridge hooks over a fake platform, then inspects what the
 * fake web view was given: start-up scripts, URL schemes and their handlers. The first test goes
 * through the whole shell and calls the recorded handlers directly. The second leaves the shell
 * out and asks the hooks for the main window's bridge, after setting up the command groups.
 */
#include "shell/bridge/hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "context/app_context.h"
#include "shell/context_adapter.h"
#include "shell/window_shell.h"
#include "tests/support/fake_platform.h"

// The set-up with the real bridge hooks over the fake platform.
namespace novra::shell {
namespace {

TEST(ProgramSetUp, RealBridgeHooksGiveTheWebViewItsSchemesAndScriptsInOrder) {
  // mkdtemp writes the chosen name over the six X characters, so it needs this string's own
  // writable buffer.
  std::string folder_pattern = (std::filesystem::temp_directory_path() / "novra-program-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(folder_pattern.data());

  const auto context = context::build_app_context();
  platform::FakePlatform platform;
  platform.local_data = folder;
  ShellConfig config;
  config.identifier = "com.novra.wallet";
  WindowSetup window;
  window.first_address = "http://localhost:8081/";
  config.windows = {window};
  {
    // The inner scope ends the shell before its data folder is removed. The fake platform is
    // declared outside it, so the web views it recorded can still be read afterwards.
    WindowShell shell(platform,
                      ShellBuilder{.invoke_key = "01234567890123456789", .bridge_script = "/* start */"},
                      config, make_bridge_hooks("01234567890123456789", context), {});
    ASSERT_TRUE(shell.set_up());
    ASSERT_TRUE(shell.create_windows());
  }
  std::filesystem::remove_all(folder);

  ASSERT_EQ(platform.web_views.size(), 1u);
  const auto& web_view = platform.web_views[0];
  // The first script must be the builder's bridge_script, and at least one more must follow it.
  // The size is asserted because front() needs a non-empty list.
  ASSERT_GE(web_view.startup_scripts.size(), 2u);
  EXPECT_EQ(web_view.startup_scripts.front(), "/* start */");
  // An assertion rather than an expectation, because the indexes 0 and 1 below are valid only if
  // it holds.
  ASSERT_EQ(web_view.schemes.size(), 2u);
  EXPECT_EQ(web_view.schemes[0].scheme, "novra");
  EXPECT_EQ(web_view.schemes[1].scheme, "ipc");
  EXPECT_TRUE(web_view.on_message);
  // The security pattern in force reaches every page.
  EXPECT_TRUE(std::ranges::any_of(web_view.startup_scripts, [](const std::string& script) {
    // Searched for in all scripts, since only the first script's place is fixed by this test.
    return script.find(R"('pattern', { value: "brownfield")") != std::string::npos;
  }));

  // The own origin reads no body: whatever a request carries, or failed to carry, it
  // answers with the start page.
  const auto& own = web_view.schemes[0];
  EXPECT_FALSE(own.reads_body);
  for (const auto problem : {BodyProblem::none, BodyProblem::too_large, BodyProblem::unreadable}) {
    const HttpResponse page = own.handler(
        {.method = "POST", .url = "novra://localhost/x", .headers = {}, .body = {}, .body_problem = problem});
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(find_header(page.headers, "Content-Type"), "text/html");
  }

  // A bridge request from a web view without a handler of its own gets the bridge's answer.
  const auto& bridge = web_view.schemes[1];
  EXPECT_TRUE(bridge.reads_body);
  // Checked before the call below, because calling an empty std::function throws.
  ASSERT_TRUE(bridge.orphan_handler);
  const HttpResponse gone =
      bridge.orphan_handler({.method = "POST", .url = "ipc://localhost/greet", .headers = {}, .body = {}});
  EXPECT_EQ(gone.status, 500);
  EXPECT_EQ(std::string(gone.body.begin(), gone.body.end()), "failed to acquire webview reference");
  EXPECT_EQ(find_header(gone.headers, "Access-Control-Allow-Origin"), "*");
}

TEST(ProgramSetUp, OwnOriginAnswersWithTheStartPageForTheMainWindow) {
  const auto context = context::build_app_context();
  const auto config = shell_config_from(context);
  ASSERT_TRUE(config);
  auto hooks = make_bridge_hooks("01234567890123456789", context);
  ASSERT_TRUE(hooks.set_up_groups());
  // The groups are set up before the bridge is requested, and at(0) throws if the configuration
  // has no window.
  auto bridge = hooks.web_view_bridge(config->windows.at(0));
  const auto page =
      bridge.schemes.at(0).handler({.method = "GET", .url = "novra://localhost/", .headers = {}, .body = {}});
  EXPECT_EQ(page.status, 200);
  // The start page names the one origin that may read it, unlike the bridge's orphan answer above,
  // which allows all with "*".
  EXPECT_EQ(find_header(page.headers, "Access-Control-Allow-Origin"), "http://localhost:8081");
}

}  // namespace
}  // namespace novra::shell
