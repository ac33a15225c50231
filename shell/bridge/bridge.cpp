#include "shell/bridge/bridge.h"

#include <mutex>
#include <optional>

#include "shell/bridge/message.h"
#include "shell/bridge/request.h"

namespace novra::shell {

struct Bridge::State {
  std::string invoke_key;
  std::mutex table_mutex;
  AccessResolver resolve_access;
  std::mutex registry_mutex;
  CommandRegistry registry;
  OwnCommandHandler own_command_handler;
  OriginCache origins;
};

Bridge::Bridge(std::string invoke_key, const context::PermissionTable& table, CommandRegistry registry)
    : state_(std::make_unique<State>()) {
  state_->invoke_key = std::move(invoke_key);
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

HttpResponse Bridge::handle_request(HttpRequest request, const WebviewIdentity* webview) {
  if (request.method == "OPTIONS") return bridge_options_response();
  if (request.method != "POST") return bridge_text_response(405, "only POST and OPTIONS are allowed");
  if (webview == nullptr) return bridge_text_response(500, "failed to acquire webview reference");

  auto call = parse_bridge_request(std::move(request), state_->origins);
  if (!call) return bridge_text_response(500, call.error().message);

  // A call dropped without a reply leaves the request unanswered.
  std::optional<HttpResponse> answer;
  admit(*call, *webview, ReplySink([&answer](Reply reply) { answer = bridge_reply_response(reply); }));
  if (answer) return std::move(*answer);
  return dropped_call_response();
}

void Bridge::handle_message(std::string_view json, const WebviewIdentity& webview, std::string_view page_url,
                            const ScriptRunner& run_script) {
  auto call = parse_bridge_message(json, page_url);
  if (!call) {
    run_script(console_error_script(call.error().message));
    return;
  }
  const std::uint32_t callback = call->callback;
  const std::uint32_t error_callback = call->error_callback;
  admit(*call, webview, ReplySink([&run_script, callback, error_callback](Reply reply) {
    run_script(reply_script(reply, callback, error_callback));
  }));
}

void Bridge::admit(const AdmittedCall& call, const WebviewIdentity& webview, ReplySink sink) {
  const AdmissionGates gates{.invoke_key = state_->invoke_key,
                             .resolve_access = state_->resolve_access,
                             .registry = state_->registry,
                             .registry_mutex = state_->registry_mutex,
                             .own_command_handler = state_->own_command_handler};
  shell::admit(gates, call, webview, std::move(sink));
}

}  // namespace novra::shell
