/*
 * Checks that command keys split into a group and a command, that composed keys split back into
 * the same parts, and that the group table agrees with the permission vocabulary. The last test
 * walks the group table first, gathering names and permission sets, and then holds the manifests
 * against what it gathered.
 */
#include "context/command_groups.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "context/permission_vocabulary.h"

namespace novra::context {
namespace {

TEST(CommandKey, Split) {
  struct Case {
    std::string_view key;
    bool is_group;
    std::string_view group, command;
  };
  // A key counts as a group command once it starts with "plugin:" in lower case, even with no
  // group after it. "plugin:a|b|c" gives group "a" and command "b": what follows a second bar is
  // dropped.
  const Case cases[] = {
      {"plugin:window|set_title", true, "window", "set_title"},
      {"plugin:window", true, "window", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:", true, "", ""},
      {"plugin", false, "", ""},
      {"Plugin:window|x", false, "", ""},
      {"greet", false, "", ""},
  };
  for (const auto& c : cases) {
    const CommandKeyParts parts = split_command_key(c.key);
    EXPECT_EQ(parts.is_group_command, c.is_group) << c.key;
    EXPECT_EQ(parts.group, c.group) << c.key;
    EXPECT_EQ(parts.command, c.command) << c.key;
  }
}

TEST(CommandKey, ComposedKeysSplitBack) {
  EXPECT_EQ(compose_command_key("window", "set_title"), "plugin:window|set_title");
  EXPECT_EQ(compose_command_key("", "greet"), "greet");
  EXPECT_EQ(compose_command_key(kChannelGroup, "fetch"), kChannelFetchCommand);
  for (const auto& group : kCommandGroups) {
    const std::string key = compose_command_key(group.name, "some_command");
    const CommandKeyParts parts = split_command_key(key);
    EXPECT_TRUE(parts.is_group_command) << key;
    EXPECT_EQ(parts.group, group.name) << key;
    EXPECT_EQ(parts.command, "some_command") << key;
  }
}

// Every group's permission set is a manifest of the vocabulary, and every manifest but the
// umbrella "core" belongs to one group, so a group cannot be added to one and not the other.
TEST(CommandGroups, TableAndPermissionVocabularyAgree) {
  std::set<std::string_view> names;
  std::set<std::string_view> permission_sets;
  for (const auto& group : kCommandGroups) {
    EXPECT_TRUE(names.insert(group.name).second) << "twice: " << group.name;
    // A group may have no permission set; the manifest checks then do not apply to it.
    if (group.permission_set.empty()) continue;
    EXPECT_TRUE(permission_sets.insert(group.permission_set).second) << "twice: " << group.permission_set;
    EXPECT_NE(find_manifest(shell_permission_manifests(), group.permission_set), nullptr)
        << group.permission_set;
    // Compares addresses, so the lookup must return the table's own element and the loop must take
    // the group by reference.
    EXPECT_EQ(find_command_group_by_permission_set(group.permission_set), &group);
  }
  for (const auto& entry : shell_permission_manifests()) {
    if (entry.group_key == "core") continue;
    EXPECT_TRUE(permission_sets.contains(entry.group_key)) << entry.group_key;
  }
  // An empty name finds no group, not even one whose permission set is empty.
  EXPECT_EQ(find_command_group_by_permission_set(""), nullptr);
}

}  // namespace
}  // namespace novra::context
