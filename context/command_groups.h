#pragma once

// The bridge's command groups and the grammar of a command key: one table that the shell's
// set-up, the command registry, admission and the permission vocabulary all read.
//
// A command key is "plugin:<group>|<command>" for a group's command, or a bare name for a
// command of the program's own.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace novra::context {

inline constexpr std::string_view kGroupCommandPrefix = "plugin:";
inline constexpr char kGroupCommandSeparator = '|';

// The data-channel group and its one command, which admission lets through without a grant
// (the channel id it carries is the credential).
inline constexpr std::string_view kChannelGroup = "channel";
inline constexpr std::string_view kChannelFetchCommand = "plugin:channel|fetch";

struct CommandKeyParts {
  bool is_group_command = false;
  std::string_view group;    // text after "plugin:" up to the first "|"
  std::string_view command;  // text after that "|" up to the next one; empty when there is none
};

constexpr CommandKeyParts split_command_key(std::string_view command_key) {
  if (!command_key.starts_with(kGroupCommandPrefix)) return {};
  const std::string_view rest = command_key.substr(kGroupCommandPrefix.size());
  const auto bar = rest.find(kGroupCommandSeparator);
  CommandKeyParts parts{.is_group_command = true, .group = rest.substr(0, bar), .command = {}};
  if (bar != std::string_view::npos) {
    const std::string_view after = rest.substr(bar + 1);
    parts.command = after.substr(0, after.find(kGroupCommandSeparator));
  }
  return parts;
}

// "plugin:<group>|<command>"; the bare command for an empty group (a command of the program's own).
std::string compose_command_key(std::string_view group, std::string_view command);

// What the program does with a group's calls once admitted.
enum class GroupHandler {
  not_registered,  // the group has a permission set but no handler: its calls meet "plugin ... not found"
  inert,           // registered so its name resolves; carries out none of its commands
  data_channel,    // the data channel (shell/bridge/data_channel.h)
};

struct CommandGroupInfo {
  std::string_view name;            // the <group> of its command keys
  std::string_view permission_set;  // its manifest's group key in the permission vocabulary; empty: none
  GroupHandler handler;
};

// Every command group, registered in this order.
inline constexpr CommandGroupInfo kCommandGroups[] = {
    {"path", "core:path", GroupHandler::inert},
    {"event", "core:event", GroupHandler::inert},
    {"window", "core:window", GroupHandler::inert},
    {"webview", "core:webview", GroupHandler::inert},
    {"app", "core:app", GroupHandler::inert},
    {"resources", "core:resources", GroupHandler::inert},
    {"image", "core:image", GroupHandler::inert},
    {"menu", "core:menu", GroupHandler::inert},
    {"tray", "core:tray", GroupHandler::not_registered},
    {kChannelGroup, "", GroupHandler::data_channel},
};

static_assert(split_command_key(kChannelFetchCommand).group == kChannelGroup);

// The group whose permission set has this group key, or nullptr.
const CommandGroupInfo* find_command_group_by_permission_set(std::string_view permission_set);

}  // namespace novra::context
