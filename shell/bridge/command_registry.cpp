/*
 * Maps short names to command groups and builds the program's own registry.
 * make_builtin_command_registry walks the table of group rows, make_builtin_group picks a class
 * for each row, and add stores the result in a vector that find searches from front to back.
 */
#include "shell/bridge/command_registry.h"

#include <algorithm>

#include "shell/bridge/data_channel.h"

namespace novra::shell {
namespace {

// The built-in groups are registered so that their names resolve, but none of their
// commands is carried out for a page.
class InertGroup final : public CommandGroup {
 public:
  bool handle(std::string_view, const BridgeCall&, ReplySink&) override { return false; }
};

}  // namespace

void CommandRegistry::add(std::string name, std::unique_ptr<CommandGroup> group) {
  auto existing =
      std::find_if(groups_.begin(), groups_.end(), [&](const auto& entry) { return entry.first == name; });
  if (existing != groups_.end()) {
    // The new group takes the old one's place in the order. The old group is destroyed here, so a
    // pointer that find gave out for it dangles.
    existing->second = std::move(group);
    return;
  }
  groups_.emplace_back(std::move(name), std::move(group));
}

// The registry keeps ownership. Adding other names may move the vector's entries but not the
// groups themselves, so the returned pointer stays good.
CommandGroup* CommandRegistry::find(std::string_view name) const {
  for (const auto& [group_name, group] : groups_) {
    if (group_name == name) return group.get();
  }
  return nullptr;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> result;
  result.reserve(groups_.size());
  for (const auto& entry : groups_) result.push_back(entry.first);
  return result;
}

std::unique_ptr<CommandGroup> make_builtin_group(const context::CommandGroupInfo& group,
                                                 const context::AppContext& /*context*/) {
  switch (group.handler) {
    case context::GroupHandler::not_registered:
      return nullptr;
    case context::GroupHandler::inert:
      return std::make_unique<InertGroup>();
    case context::GroupHandler::data_channel:
      return std::make_unique<DataChannelGroup>();
  }
  return nullptr;
}

CommandRegistry make_builtin_command_registry(const context::AppContext& context) {
  CommandRegistry registry;
  for (const auto& group : context::kCommandGroups) {
    // A row without a handler yields null and is skipped, so find never meets its name.
    if (auto made = make_builtin_group(group, context))
      registry.add(std::string(group.name), std::move(made));
  }
  return registry;
}

}  // namespace novra::shell
