#pragma once

// The permission table: the vocabulary of every command group and the grants that admit
// page calls. Access is denied unless a grant admits it.
//
// The table is immutable once built and holds no lock; whoever shares it between threads
// guards it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "context/grant.h"
#include "context/permission_vocabulary.h"
#include "web/url/url.h"

namespace novra::context {

// Who is calling: a page of the program's own origin, or any other page with its address.
struct LocalCaller {};
struct RemoteCaller {
  web::Url url;
};
using CallerOrigin = std::variant<LocalCaller, RemoteCaller>;

class PermissionTable {
 public:
  PermissionTable(std::span<const ManifestEntry> manifests, Grants grants, bool has_own_command_manifest);

  // The grant entries that admit the call, in list order, or nothing: a denial that matches the
  // caller wins; otherwise an allowed entry must match the caller and the window or web-view label.
  std::optional<std::vector<GrantEntry>> resolve_access(std::string_view command_key,
                                                        std::string_view window_label,
                                                        std::string_view webview_label,
                                                        const CallerOrigin& caller) const;

  // Whether the table holds a manifest for commands of the program's own.
  bool has_own_command_manifest() const { return has_own_command_manifest_; }

  std::span<const ManifestEntry> manifests() const { return manifests_; }
  const CommandGrants& allowed_commands() const { return grants_.allowed; }
  const CommandGrants& denied_commands() const { return grants_.denied; }
  const CommandScopes& command_scopes() const { return grants_.command_scopes; }
  const GlobalScopes& global_scopes() const { return grants_.global_scopes; }

 private:
  std::span<const ManifestEntry> manifests_;
  Grants grants_;
  bool has_own_command_manifest_;
};

// Whether a grant's context admits this caller (local to local; remote by URL pattern).
bool context_matches(const GrantContext& context, const CallerOrigin& caller);

// Builds the compiled-in table: the full vocabulary and compiled_in_grants().
PermissionTable build_permission_table();

}  // namespace novra::context
