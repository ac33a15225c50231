#pragma once

// Grants: the entries that admit (or refuse) a command for a calling page, and the scopes
// that go with them.

#include <cstdint>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "web/error.h"
#include "web/url_pattern/url_pattern.h"

namespace novra::context {

// A grant for pages of the program's own origin.
struct LocalContext {};

// A grant for other pages: those whose address the URL pattern matches.
struct RemoteContext {
  std::string source;  // the pattern as written
  web::UrlPattern pattern;
};

using GrantContext = std::variant<LocalContext, RemoteContext>;

struct GrantEntry {
  GrantContext context;
  std::vector<std::string> window_labels;   // glob patterns
  std::vector<std::string> webview_labels;  // glob patterns
  std::optional<std::uint64_t> scope_id;
};

// A remote context with its pattern compiled; fails for a pattern the URL Pattern standard
// rejects.
std::expected<RemoteContext, Error> make_remote_context(std::string_view pattern_source);

struct Scope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

using CommandGrants = std::map<std::string, std::vector<GrantEntry>, std::less<>>;
using CommandScopes = std::map<std::uint64_t, Scope>;
using GlobalScopes = std::map<std::string, Scope, std::less<>>;

struct Grants {
  CommandGrants allowed;
  CommandGrants denied;
  CommandScopes command_scopes;
  GlobalScopes global_scopes;
};

}  // namespace novra::context
