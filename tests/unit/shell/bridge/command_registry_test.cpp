#include "shell/bridge/command_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/app_context.h"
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

// The registry of the program's groups: the group table's registered rows in its order (the
// data channel last, after the built-in groups), each with the handler its row names.
TEST(CommandRegistry, TheGroupTableRegistered) {
  const auto app = context::build_app_context();
  CommandRegistry registry = make_builtin_command_registry(app);

  std::vector<std::string> registered;
  for (const auto& group : context::kCommandGroups) {
    if (group.handler == context::GroupHandler::not_registered) {
      EXPECT_EQ(make_builtin_group(group, app), nullptr) << group.name;
      EXPECT_EQ(registry.find(group.name), nullptr) << group.name;
      continue;
    }
    registered.emplace_back(group.name);
    ASSERT_NE(registry.find(group.name), nullptr) << group.name;
    if (group.handler != context::GroupHandler::inert) continue;
    EXPECT_EQ(outcome(*registry.find(group.name), "set_title"), "not handled") << group.name;
    EXPECT_EQ(outcome(*registry.find(group.name), "fetch"), "not handled") << group.name;
  }
  EXPECT_EQ(registry.names(), registered);
  EXPECT_EQ(registry.names().back(), context::kChannelGroup);
  EXPECT_EQ(outcome(*registry.find(context::kChannelGroup), "fetch"), R"("data not found")");
}

}  // namespace
}  // namespace novra::shell
