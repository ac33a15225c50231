#include "shell/bridge/command_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/bridge/names.h"
#include "shell/window_shell.h"

namespace novra::shell {
namespace {

// What a group does with a call of `command`: nothing (not handled), or its one reply.
std::string outcome(CommandGroup& group, std::string_view command) {
  std::string replied = "not handled";
  ReplySink sink([&replied](const Reply& reply) { replied = reply.json; });
  AdmittedCall call;
  call.headers = {{std::string(kChannelIdHeader), "5"}};
  if (!group.handle(command, call, sink)) return "not handled";
  return replied;
}

// The registry the program's set-up builds is the one tests, benchmarks and fuzz targets use.
TEST(CommandRegistry, OneSetOfBuiltInGroups) {
  std::vector<std::string> expected(kBuiltInCommandGroups.begin(), kBuiltInCommandGroups.end());
  expected.emplace_back(kChannelGroup);
  CommandRegistry registry = make_builtin_command_registry();
  EXPECT_EQ(registry.names(), expected);

  for (const auto name : kBuiltInCommandGroups) {
    ASSERT_NE(registry.find(name), nullptr) << name;
    EXPECT_EQ(outcome(*registry.find(name), "set_title"), "not handled") << name;
    EXPECT_EQ(outcome(*registry.find(name), "fetch"), "not handled") << name;
  }
  EXPECT_EQ(outcome(*registry.find(kChannelGroup), "fetch"), R"("data not found")");
  EXPECT_EQ(make_builtin_group("plugin"), nullptr);
  EXPECT_EQ(make_builtin_group(""), nullptr);
}

}  // namespace
}  // namespace novra::shell
