/*
 * Builds a shell builder on the fake platform and checks that its bridge script carries the
 * builder's own invoke key, the platform's values and the channel fetch command.
 */
#include "shell/builder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_platform.h"

namespace novra::shell {
namespace {

TEST(ShellBuilder, RendersTheBridgeScriptWithItsOwnKeyAndThePlatformsValues) {
  platform::FakePlatform platform;
  const auto builder = make_shell_builder(platform);
  const auto& script = builder.bridge_script;
  // The surrounding quotes make sure the key appears as a complete string literal.
  EXPECT_NE(script.find("\"" + builder.invoke_key + "\""), std::string::npos);
  EXPECT_NE(script.find("\"linux\""), std::string::npos);
  EXPECT_NE(script.find("\"plugin:channel|fetch\""), std::string::npos);
  EXPECT_NE(script.find(platform.message_post_expression()), std::string::npos);
}

}  // namespace
}  // namespace novra::shell
