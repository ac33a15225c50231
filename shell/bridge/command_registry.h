#pragma once

// The command groups the shell registers at start, each reached by its short name.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/app_context.h"
#include "context/command_groups.h"
#include "shell/bridge/call.h"

namespace novra::shell {

class CommandGroup {
 public:
  virtual ~CommandGroup() = default;
  // Handles `command` when the group knows it, replying through the sink, and says whether it
  // did. A group that returns false must not have replied.
  virtual bool handle(std::string_view command, const BridgeCall& call, ReplySink& sink) = 0;
};

class CommandRegistry {
 public:
  // Registers a group under its short name; a second group of the same name replaces the first.
  void add(std::string name, std::unique_ptr<CommandGroup> group);
  CommandGroup* find(std::string_view name) const;
  std::vector<std::string> names() const;  // in registration order

 private:
  std::vector<std::pair<std::string, std::unique_ptr<CommandGroup>>> groups_;
};

// The group made for a row of context::kCommandGroups, with the program's context at hand for
// a group that answers with its data; nothing for a row that registers no handler. The context
// must outlive the group.
std::unique_ptr<CommandGroup> make_builtin_group(const context::CommandGroupInfo& group,
                                                 const context::AppContext& context);

// The registry of the program's groups: each registered row of context::kCommandGroups in the
// table's order, made by make_builtin_group. The shell's set-up builds its registry with this
// (shell/bridge/hooks.cpp), as tests, benchmarks and fuzz targets do.
CommandRegistry make_builtin_command_registry(const context::AppContext& context);

}  // namespace novra::shell
