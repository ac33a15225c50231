/*
 * Joins command keys and finds groups by their permission set.
 */
#include "context/command_groups.h"

namespace novra::context {

// For example, "window" and "set_title" give "plugin:window|set_title".
std::string compose_command_key(std::string_view group, std::string_view command) {
  if (group.empty()) return std::string(command);
  std::string key(kGroupCommandPrefix);
  key.append(group).append(1, kGroupCommandSeparator).append(command);
  return key;
}

const CommandGroupInfo* find_command_group_by_permission_set(std::string_view permission_set) {
  // The channel group's set is empty, so without this check an empty argument would match it.
  if (permission_set.empty()) return nullptr;
  const auto* found = std::ranges::find(kCommandGroups, permission_set, &CommandGroupInfo::permission_set);
  return found == std::ranges::end(kCommandGroups) ? nullptr : found;
}

}  // namespace novra::context
