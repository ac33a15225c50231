#include "shell/bridge/admission.h"

#include <algorithm>

#include "context/command_groups.h"
#include "shell/bridge/invoke_key.h"
#include "shell/bridge/json_text.h"
#include "shell/bridge/names.h"
#include "shell/bridge/text.h"

namespace novra::shell {
namespace {

constexpr std::string_view kLocalhost = "localhost";

bool is_registered(std::string_view scheme, std::span<const std::string_view> registered_schemes) {
  return std::ranges::find(registered_schemes, scheme) != registered_schemes.end();
}

}  // namespace

context::CallerOrigin classify_caller(const web::Url& caller_url, OwnOriginForm form,
                                      std::span<const std::string_view> registered_schemes) {
  const std::string& scheme = caller_url.scheme();
  // A URL without a host counts as having an empty one, which matches neither form and so ends up
  // remote.
  const std::string_view host = caller_url.host_record() ? std::string_view{*caller_url.host_record()} : "";

  // The application base is the own origin here, so matching its scheme, host and port adds
  // nothing to these rules.
  switch (form) {
    case OwnOriginForm::http_host:
      // The size test demands at least one character before the dot and keeps the index from
      // wrapping around. For "ipc.localhost" (13 characters) the dot is looked for at 13 - 9 - 1 =
      // 3, and the name is the first 3 characters, "ipc".
      if ((scheme == "http" || scheme == "https") && host.size() > kLocalhost.size() + 1 &&
          host.ends_with(kLocalhost) && host[host.size() - kLocalhost.size() - 1] == '.') {
        const std::string_view name = host.substr(0, host.size() - kLocalhost.size() - 1);
        if (is_registered(name, registered_schemes)) return context::LocalCaller{};
      }
      break;
    case OwnOriginForm::custom_scheme:
      // The host of a custom scheme is kept as written, so "Localhost" is another host.
      if (is_registered(scheme, registered_schemes) && host == kLocalhost) return context::LocalCaller{};
      break;
  }
  return context::RemoteCaller{caller_url};
}

AccessResolver permission_table_resolver(const context::PermissionTable& table, std::mutex& table_mutex) {
  return [&table, &table_mutex](std::string_view command_key, const WebViewIdentity& webview,
                                const context::CallerOrigin& caller) {
    // One lock covers both reads, so the grant and the manifest flag describe the same state of
    // the table.
    std::lock_guard lock(table_mutex);
    return AccessDecision{
        .granted = table.resolve_access(command_key, webview.window_label, webview.webview_label, caller)
                       .has_value(),
        .own_command_manifest = table.has_own_command_manifest()};
  };
}

void admit(const AdmissionGates& gates, const BridgeCall& call, const WebViewIdentity& webview,
           ReplySink sink) {
  const context::CallerOrigin caller = classify_caller(call.caller_url, gates.own_origin_form);

  if (!invoke_keys_match(call.invoke_key, gates.invoke_key)) {
    report_invoke_key_mismatch(call.invoke_key);
    return;  // dropped: the page hears nothing
  }

  const AccessDecision access = gates.resolve_access(call.command_key, webview, caller);
  const context::CommandKeyParts key = context::split_command_key(call.command_key);

  const bool is_local = std::holds_alternative<context::LocalCaller>(caller);
  const bool check_applies = !(is_local && !access.own_command_manifest && !key.is_group_command);
  if (check_applies && !access.granted && call.command_key != context::kChannelFetchCommand) {
    sink.reply(Reply::failure_text(fill_braces("Command {} not allowed by ACL", call.command_key)));
    return;
  }

  if (key.is_group_command) {
    std::unique_lock lock(gates.registry_mutex);
    CommandGroup* group = gates.registry.find(key.group);
    if (group == nullptr) {
      lock.unlock();
      sink.reply(Reply::failure_text(fill_braces("plugin {} not found", key.group)));
      return;
    }
    const bool handled = group->handle(key.command, call, sink);
    lock.unlock();
    if (!handled) sink.reply(Reply::failure_text(fill_braces("Command {} not found", key.command)));
    return;
  }

  // A bare name is a command of the program's own, and the program has none.
  sink.reply(Reply::failure_text(fill_braces("Command {} not found", call.command_key)));
}

}  // namespace novra::shell
