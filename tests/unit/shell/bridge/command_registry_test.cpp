#include "shell/bridge/command_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/command_groups.h"
#include "shell/bridge/names.h"

namespace novra::shell {
namespace {

// What a group does with a call of `command`: nothing (not handled), or its one reply.
std::string outcome(CommandGroup& group, std::string_view command) {
  std::string replied = "not handled";
  ReplySink sink([&replied](const Reply& reply) { replied = reply.json; });
  BridgeCall call;
  call.headers = {{std::string(kChannelIdHeader), "5"}};
  if (!group.handle(command, call, sink)) return "not handled";
  return replied;
}

// The registry the program's set-up builds is the one tests, benchmarks and fuzz targets use:
// the table's registered groups in its order, each with the handler the table names.
TEST(CommandRegistry, TheGroupTableRegistered) {
  CommandRegistry registry = make_builtin_command_registry();
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"path", "event", "window", "webview", "app",
                                                        "resources", "image", "menu", "channel"}));

  for (const auto& group : context::kCommandGroups) {
    if (group.handler != context::GroupHandler::inert) continue;
    ASSERT_NE(registry.find(group.name), nullptr) << group.name;
    EXPECT_EQ(outcome(*registry.find(group.name), "set_title"), "not handled") << group.name;
    EXPECT_EQ(outcome(*registry.find(group.name), "fetch"), "not handled") << group.name;
  }
  EXPECT_EQ(outcome(*registry.find(context::kChannelGroup), "fetch"), R"("data not found")");
  EXPECT_EQ(registry.find("tray"), nullptr);
  EXPECT_EQ(make_builtin_group("tray"), nullptr);
  EXPECT_EQ(make_builtin_group("plugin"), nullptr);
  EXPECT_EQ(make_builtin_group(""), nullptr);
}

}  // namespace
}  // namespace novra::shell
