/*
 * Sets up what a bridge holds: the invoke key, the access resolver, the command registry and the
 * handler for own commands, which is empty until it is set. All of it sits in a heap-allocated
 * State, so moving a Bridge leaves the addresses of its mutexes unchanged.
 */
#include "shell/bridge.h"

#include <mutex>

#include "shell/bridge_message.h"
#include "shell/bridge_request.h"

namespace novra::shell {

struct Bridge::State {
  std::string invoke_key;
  // Declared before resolve_access, so it is destroyed after the resolver that may refer to it.
  std::mutex table_mutex;
  AccessResolver resolve_access;
  std::mutex registry_mutex;
  CommandRegistry registry;
  OwnCommandHandler own_command_handler;
};

Bridge::Bridge(std::string invoke_key, const context::PermissionTable& table, CommandRegistry registry)
    : state_(std::make_unique<State>()) {
  state_->invoke_key = std::move(invoke_key);
  // The resolver works on the caller's table, not a copy, so the table must outlive it.
  state_->resolve_access = permission_table_resolver(table, state_->table_mutex);
  state_->registry = std::move(registry);
}

Bridge::Bridge(std::string invoke_key, AccessResolver resolver, CommandRegistry registry)
    : state_(std::make_unique<State>()) {
  state_->invoke_key = std::move(invoke_key);
  state_->resolve_access = std::move(resolver);
  state_->registry = std::move(registry);
}

Bridge::Bridge(Bridge&&) noexcept = default;
Bridge& Bridge::operator=(Bridge&&) noexcept = default;
Bridge::~Bridge() = default;

void Bridge::set_own_command_handler(OwnCommandHandler handler) {
  state_->own_command_handler = std::move(handler);
}

HttpResponse Bridge::handle_request(const HttpRequest&, const WebviewIdentity*) {
  return {};
}

void Bridge::handle_message(std::string_view, const WebviewIdentity&, std::string_view, const ScriptRunner&) {
}

void Bridge::admit(const AdmittedCall&, const WebviewIdentity&, ReplySink) {}

}  // namespace novra::shell
