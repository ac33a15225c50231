#include "shell/bridge/bridge.h"

#include <memory>
#include <mutex>
#include <optional>

#include "shell/bridge/invoke_key.h"
#include "shell/bridge/message.h"
#include "shell/bridge/message_key.h"
#include "shell/bridge/names.h"
#include "shell/bridge/request.h"

namespace novra::shell {

namespace {

constexpr std::string_view kUnreadableBody = "request body could not be read";
constexpr std::string_view kNulInMessage = "message text holds U+0000";

}  // namespace

struct Bridge::State {
  OwnOriginForm own_origin_form = OwnOriginForm::custom_scheme;
  std::string invoke_key;
  std::mutex table_mutex;
  AccessResolver resolve_access;
  std::mutex registry_mutex;
  CommandRegistry registry;
  OriginCache origins;
};

Bridge::Bridge(std::string invoke_key, const context::PermissionTable& table, CommandRegistry registry,
               OwnOriginForm form)
    : state_(std::make_unique<State>()) {
  state_->own_origin_form = form;
  state_->invoke_key = std::move(invoke_key);
  state_->resolve_access = permission_table_resolver(table, state_->table_mutex);
  state_->registry = std::move(registry);
}

Bridge::Bridge(std::string invoke_key, AccessResolver resolver, CommandRegistry registry, OwnOriginForm form)
    : state_(std::make_unique<State>()) {
  state_->own_origin_form = form;
  state_->invoke_key = std::move(invoke_key);
  state_->resolve_access = std::move(resolver);
  state_->registry = std::move(registry);
}

Bridge::Bridge(Bridge&&) noexcept = default;
Bridge& Bridge::operator=(Bridge&&) noexcept = default;
Bridge::~Bridge() = default;

HttpResponse Bridge::handle_request(HttpRequest request, const WebViewIdentity* webview) {
  if (request.method == "OPTIONS") return bridge_options_response();
  if (request.method != "POST") return bridge_text_response(405, "only POST and OPTIONS are allowed");
  if (webview == nullptr) return bridge_text_response(500, "failed to acquire webview reference");
  switch (request.body_problem) {
    case BodyProblem::none:
      break;
    case BodyProblem::too_large:
      return bridge_text_response(500, kOversizedCall);
    case BodyProblem::unreadable:
      return bridge_text_response(500, kUnreadableBody);
  }

  auto call = parse_bridge_request(std::move(request), state_->origins);
  if (!call) return bridge_text_response(500, call.error().message);

  // The sink shares the answer, so a group that keeps it and replies after this request was
  // answered writes to nothing that is gone. A call dropped without a reply leaves the
  // request unanswered.
  auto answer = std::make_shared<std::optional<HttpResponse>>();
  admit(*call, *webview, ReplySink([answer](const Reply& reply) { *answer = bridge_reply_response(reply); }));
  if (*answer) return std::move(**answer);
  return dropped_call_response();
}

void Bridge::handle_message(std::string_view json, const WebViewIdentity& webview, std::string_view page_url,
                            ScriptRunner run_script) {
  // Before the first load commits there is no page to have sent it, and none to answer.
  if (page_url.empty()) return;
  if (json.size() > kMaxRequestBody) {
    refuse_oversized_message(run_script);
    return;
  }
  // Page text carries no U+0000 of its own: one here is a message cut or forged on its way.
  if (json.find('\0') != std::string_view::npos) {
    run_script(console_error_script(kNulInMessage));
    return;
  }
  // The key gate comes before the message is built into a value, so a sender without the key
  // costs one pass over its text, whatever it holds.
  auto key = read_message_key(json);
  if (!key) {
    run_script(console_error_script(key.error().message));
    return;
  }
  switch (key->kind) {
    case MessageKey::Kind::absent:
      run_script(console_error_script(missing_field_text(kInvokeKeyMember)));
      return;
    case MessageKey::Kind::not_text:
      run_script(console_error_script(field_not_string_text(kInvokeKeyMember)));
      return;
    case MessageKey::Kind::text:
      if (key->size != key->head.size() || !invoke_keys_match(key->head, state_->invoke_key)) {
        report_invoke_key_mismatch(key->head, key->size != key->head.size());
        return;
      }
      break;
  }
  auto call = parse_bridge_message(json, page_url);
  if (!call) {
    run_script(console_error_script(call.error().message));
    return;
  }
  const std::uint32_t callback = call->callback;
  const std::uint32_t error_callback = call->error_callback;
  admit(*call, webview,
        ReplySink([run_script = std::move(run_script), callback, error_callback](const Reply& reply) {
          run_script(reply_script(reply, callback, error_callback));
        }));
}

void Bridge::refuse_oversized_message(const ScriptRunner& run_script) {
  run_script(console_error_script(kOversizedCall));
}

void Bridge::admit(const BridgeCall& call, const WebViewIdentity& webview, ReplySink sink) {
  const AdmissionGates gates{.own_origin_form = state_->own_origin_form,
                             .invoke_key = state_->invoke_key,
                             .resolve_access = state_->resolve_access,
                             .registry = state_->registry,
                             .registry_mutex = state_->registry_mutex};
  shell::admit(gates, call, webview, std::move(sink));
}

}  // namespace novra::shell
