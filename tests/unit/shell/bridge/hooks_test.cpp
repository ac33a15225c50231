#include "shell/bridge/hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "context/app_context.h"
#include "shell/window_shell.h"
#include "tests/support/fake_platform.h"

// The set-up with the real bridge hooks over the fake platform.
namespace novra::shell {
namespace {

TEST(ProgramSetUp, RealBridgeHooksGiveTheWebViewItsSchemesAndScriptsInOrder) {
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
    WindowShell shell(
        platform, ShellBuilder{.invoke_key = "01234567890123456789", .bridge_script = "/* start */"}, config,
        make_bridge_hooks("01234567890123456789", context.permissions, context.assets), {});
    ASSERT_TRUE(shell.set_up());
    ASSERT_TRUE(shell.create_windows());
  }
  std::filesystem::remove_all(folder);

  ASSERT_EQ(platform.web_views.size(), 1u);
  const auto& web_view = platform.web_views[0];
  ASSERT_GE(web_view.startup_scripts.size(), 2u);
  EXPECT_EQ(web_view.startup_scripts.front(), "/* start */");
  ASSERT_EQ(web_view.schemes.size(), 2u);
  EXPECT_EQ(web_view.schemes[0].scheme, "novra");
  EXPECT_EQ(web_view.schemes[1].scheme, "ipc");
  EXPECT_TRUE(web_view.on_message);
}

}  // namespace
}  // namespace novra::shell
