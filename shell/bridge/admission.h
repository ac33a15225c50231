#pragma once

// The gates a bridge call passes before anything runs: caller origin, invoke key, access,
// dispatch. Each gate's refusal is its own reply text.

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "context/permission_table.h"
#include "shell/bridge/call.h"
#include "shell/bridge/command_registry.h"
#include "shell/bridge/names.h"
#include "shell/own_origin_base.h"

namespace novra::shell {

// Local for the own origin and for a registered scheme's host in the one form this platform's
// engine gives them ("novra://localhost", "ipc://localhost" with custom_scheme;
// "http(s)://novra.localhost", "http(s)://ipc.localhost" with http_host). The other form is an
// ordinary address there (on Linux it resolves to loopback, where anything may listen).
context::CallerOrigin classify_caller(
    const web::Url& caller_url, OwnOriginForm form,
    std::span<const std::string_view> registered_schemes = kRegisteredSchemes);

struct AccessDecision {
  bool granted = false;               // access resolution found grant entries
  bool own_command_manifest = false;  // the table holds a manifest for the program's own commands
};
using AccessResolver = std::function<AccessDecision(
    std::string_view command_key, const WebViewIdentity& webview, const context::CallerOrigin& caller)>;
// Resolves against the table under its lock; the table and the mutex must outlive the resolver.
AccessResolver permission_table_resolver(const context::PermissionTable& table, std::mutex& table_mutex);

struct AdmissionGates {
  OwnOriginForm own_origin_form;
  std::string_view invoke_key;
  const AccessResolver& resolve_access;
  const CommandRegistry& registry;
  std::mutex& registry_mutex;
};

// Runs the gates in order and replies at most once. A wrong invoke key writes one line to
// standard error and drops the call without any reply.
void admit(const AdmissionGates& gates, const BridgeCall& call, const WebViewIdentity& webview,
           ReplySink sink);

}  // namespace novra::shell
