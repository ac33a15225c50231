/*
 * Decides which grants admit a page's call to a command. resolve_access goes through the denials
 * for the command key first and then filters the allowed entries, with context_matches judging the
 * caller in both passes. The manifests are stored for the accessors and play no part in the
 * decision.
 */
#include "context/permission_table.h"

#include <algorithm>
#include <utility>

#include "context/compiled_grants.h"
#include "web/glob.h"

namespace novra::context {
namespace {

bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns,
                             [&](const std::string& pattern) { return web::glob_match(pattern, label); });
}

}  // namespace

bool context_matches(const GrantContext& context, const CallerOrigin& caller) {
  if (std::holds_alternative<LocalContext>(context)) return std::holds_alternative<LocalCaller>(caller);
  // Null for a local caller, which has no URL to test, so a remote grant refuses it whatever the
  // pattern.
  const auto* remote_caller = std::get_if<RemoteCaller>(&caller);
  return remote_caller != nullptr && std::get<RemoteContext>(context).pattern.test(remote_caller->url);
}

PermissionTable::PermissionTable(std::span<const ManifestEntry> manifests, Grants grants,
                                 bool has_own_command_manifest)
    : manifests_(manifests),
      grants_(std::move(grants)),
      has_own_command_manifest_(has_own_command_manifest) {}

std::optional<std::vector<GrantEntry>> PermissionTable::resolve_access(std::string_view command_key,
                                                                       std::string_view window_label,
                                                                       std::string_view webview_label,
                                                                       const CallerOrigin& caller) const {
  // A denial needs only the caller to match: labels cannot narrow a denial away.
  if (auto denied = grants_.denied.find(command_key); denied != grants_.denied.end()) {
    for (const GrantEntry& entry : denied->second) {
      if (context_matches(entry.context, caller)) return std::nullopt;
    }
  }
  auto allowed = grants_.allowed.find(command_key);
  if (allowed == grants_.allowed.end()) return std::nullopt;

  std::vector<GrantEntry> kept;
  for (const GrantEntry& entry : allowed->second) {
    if (!context_matches(entry.context, caller)) continue;
    // One matching list is enough: with no webview_labels and window_labels of "main", the entry
    // admits any web view in that window. Two empty lists admit nothing.
    if (any_label_matches(entry.webview_labels, webview_label) ||
        any_label_matches(entry.window_labels, window_label)) {
      kept.push_back(entry);
    }
  }
  // Entries that all fail the filter give the same answer as an unknown command.
  if (kept.empty()) return std::nullopt;
  return kept;
}

PermissionTable build_permission_table() {
  return {shell_permission_manifests(), compiled_in_grants(), /*has_own_command_manifest=*/false};
}

}  // namespace novra::context
