/*
 * Defines a permission table that admits nothing: resolve_access ignores its arguments and returns
 * nullopt for every call.
 */
#pragma once

namespace novra::context {

// This type and PermissionTable share their names with those in grant.h and permission_table.h, so
// one source cannot include both sets.
struct GrantEntry {};

class PermissionTable {
 public:
  // Grant entries that admit the call, or nothing.
  std::optional<std::vector<GrantEntry>> resolve_access(std::string_view command_key,
                                                        std::string_view window_label,
                                                        std::string_view webview_label,
                                                        const CallerOrigin& caller) const {
    (void)command_key, (void)window_label, (void)webview_label, (void)caller;
    return std::nullopt;
  }
  bool has_own_command_manifest() const { return false; }
};

inline PermissionTable build_permission_table() { return {}; }

}  // namespace novra::context
