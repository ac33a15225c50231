#pragma once

// The command groups the shell registers at start, each reached by its short name.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The group the shell registers under a name of context::kCommandGroups, made for its handler
// there; nothing for a name the table does not register.
std::unique_ptr<CommandGroup> make_builtin_group(std::string_view name);

// The registry the shell's set-up builds: each registered group of context::kCommandGroups in
// the table's order, made by make_builtin_group. Tests, benchmarks and fuzz targets use this one.
CommandRegistry make_builtin_command_registry();

}  // namespace novra::shell
