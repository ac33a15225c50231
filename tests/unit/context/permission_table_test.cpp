/*
 * Checks the table that decides whether a call of a command is admitted. Some tests take the
 * program's own table from build_permission_table(), check its vocabulary and expect it to admit
 * none of the calls tried; others build tables from hand-made grants and check which of them let a
 * caller in. A call goes to resolve_access() with a command key, a window label, a webview label
 * and a local or remote caller, and the result is the list of grants that admit it, or nothing.
 * Scope numbers on the grants tell the tests which entries came back.
 */
#include "context/permission_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "context/compiled_grants.h"
#include "context/main_window.h"
#include "web/url/url.h"

namespace novra::context {
namespace {

// Every command key of every group, made from the vocabulary itself.
std::vector<std::string> all_command_keys(const PermissionTable& table) {
  std::vector<std::string> keys;
  for (const ManifestEntry& entry : table.manifests()) {
    for (const Permission& permission : entry.manifest->permissions) {
      // The deny permissions are left out: the vocabulary has 163 allow and 163 deny permissions,
      // but the tests below expect 163 distinct keys from here.
      for (std::string_view command : permission.allowed_commands)
        keys.push_back(command_key(entry.group_key, command));
    }
  }
  return keys;
}

// Turns an address into a remote caller for resolve_access(). A failed parse is recorded with
// EXPECT_TRUE, because the ASSERT macros cannot be used in a function that returns a value; the
// caller then gets an empty Url and the test goes on.
RemoteCaller remote(std::string_view address) {
  auto url = web::parse_url(address);
  EXPECT_TRUE(url.has_value()) << address;
  return RemoteCaller{url ? *std::move(url) : web::Url{}};
}

TEST(ProgramPermissionTable, HoldsTheWholeVocabularyInOrder) {
  const PermissionTable table = build_permission_table();
  const std::vector<std::string_view> expected_keys = {
      "core",      "core:app",       "core:event", "core:image",   "core:menu",
      "core:path", "core:resources", "core:tray",  "core:webview", "core:window"};
  // Runs parallel to expected_keys. The 9 for "core" is one default set for each of the nine other
  // manifests; the 8 for "core:app" and the 4 for "core:webview" match the lists written out in
  // the next test.
  const std::vector<std::size_t> expected_default_sizes = {9, 8, 4, 5, 22, 8, 1, 12, 4, 28};

  ASSERT_EQ(table.manifests().size(), expected_keys.size());
  std::size_t allow_count = 0, deny_count = 0;
  for (std::size_t i = 0; i < expected_keys.size(); ++i) {
    const ManifestEntry& entry = table.manifests()[i];
    SCOPED_TRACE(entry.group_key);
    EXPECT_EQ(entry.group_key, expected_keys[i]);
    const PermissionManifest& manifest = *entry.manifest;
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    EXPECT_EQ(manifest.default_set->permissions.size(), expected_default_sizes[i]);
    EXPECT_TRUE(manifest.permission_sets.empty());
    EXPECT_FALSE(manifest.global_scope_schema.has_value());

    // Byte order of identifiers, and each permission follows the naming rule for its one command.
    EXPECT_TRUE(std::ranges::is_sorted(manifest.permissions, {}, &Permission::identifier));
    for (const Permission& permission : manifest.permissions) {
      const bool allows = !permission.allowed_commands.empty();
      // One command in one of the two lists: the code below reads element 0 of whichever list is
      // filled, so the test stops if this fails.
      ASSERT_EQ(permission.allowed_commands.size() + permission.denied_commands.size(), 1u)
          << permission.identifier;
      // With underscores turned into hyphens, set_title must be named allow-set-title on the allow
      // side and deny-set-title on the deny side.
      std::string command(allows ? permission.allowed_commands[0] : permission.denied_commands[0]);
      std::ranges::replace(command, '_', '-');
      EXPECT_EQ(permission.identifier, (allows ? "allow-" : "deny-") + command);
      EXPECT_FALSE(permission.description || permission.scope || permission.platforms || permission.version);
      ++(allows ? allow_count : deny_count);
    }
    // Every default of a group names one of its own allow permissions.
    if (entry.group_key != "core") {
      // An even count fits one allow and one deny permission per command. The umbrella "core" is
      // skipped because its defaults name the default sets of other groups, such as
      // core:path:default, and not permissions of its own.
      EXPECT_EQ(manifest.permissions.size() % 2, 0u);
      for (std::string_view id : manifest.default_set->permissions) {
        ASSERT_NE(manifest.find_permission(id), nullptr) << id;
        EXPECT_FALSE(manifest.find_permission(id)->allowed_commands.empty()) << id;
      }
    }
  }
  EXPECT_EQ(allow_count, 163u);
  EXPECT_EQ(deny_count, 163u);

  // The program's table carries the vocabulary but no grants or scopes, which is why the tests
  // below expect it to admit nothing.
  EXPECT_TRUE(table.allowed_commands().empty());
  EXPECT_TRUE(table.denied_commands().empty());
  EXPECT_TRUE(table.command_scopes().empty());
  EXPECT_TRUE(table.global_scopes().empty());
  EXPECT_FALSE(table.has_own_command_manifest());
}

TEST(ProgramPermissionTable, DefaultSetsKeepTheirListedOrder) {
  const PermissionTable table = build_permission_table();
  // The ids are copied into a vector so that they can be compared with a written list in order;
  // the test above checks how many there are, not their sequence.
  auto defaults = [&](std::string_view key) {
    const PermissionManifest* manifest = find_manifest(table.manifests(), key);
    EXPECT_NE(manifest, nullptr) << key;
    auto ids = manifest->default_set->permissions;
    return std::vector<std::string_view>(ids.begin(), ids.end());
  };
  EXPECT_EQ(defaults("core"), (std::vector<std::string_view>{
                                  "core:path:default", "core:event:default", "core:window:default",
                                  "core:webview:default", "core:app:default", "core:image:default",
                                  "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(defaults("core:app"),
            (std::vector<std::string_view>{"allow-version", "allow-name", "allow-shell-version",
                                           "allow-identifier", "allow-bundle-type", "allow-register-listener",
                                           "allow-remove-listener", "allow-supports-multiple-windows"}));
  EXPECT_EQ(defaults("core:webview"),
            (std::vector<std::string_view>{"allow-get-all-webviews", "allow-webview-position",
                                           "allow-webview-size", "allow-internal-toggle-devtools"}));
  auto window = defaults("core:window");
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  // Index 17 is the eighteenth of the 28 window defaults; with the first and last entries it fixes
  // three points of the order without the whole list.
  EXPECT_EQ(window[17], "allow-title");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  EXPECT_EQ(defaults("core:resources"), (std::vector<std::string_view>{"allow-close"}));
}

TEST(ProgramPermissionTable, SampleIdentifiersAndCommandKeys) {
  const PermissionTable table = build_permission_table();
  const struct {
    std::string_view group, identifier, command, key;
  } cases[] = {
      {"core:window", "allow-set-title", "set_title", "plugin:window|set_title"},
      {"core:window", "deny-set-title-bar-style", "set_title_bar_style", "plugin:window|set_title_bar_style"},
      {"core:app", "allow-shell-version", "shell_version", "plugin:app|shell_version"},
      {"core:app", "deny-fetch-data-store-identifiers", "fetch_data_store_identifiers",
       "plugin:app|fetch_data_store_identifiers"},
      {"core:menu", "allow-set-as-windows-menu-for-nsapp", "set_as_windows_menu_for_nsapp",
       "plugin:menu|set_as_windows_menu_for_nsapp"},
      {"core:resources", "deny-close", "close", "plugin:resources|close"},
      {"core:webview", "allow-create-webview-window", "create_webview_window",
       "plugin:webview|create_webview_window"},
  };
  for (const auto& c : cases) {
    const PermissionManifest* manifest = find_manifest(table.manifests(), c.group);
    ASSERT_NE(manifest, nullptr) << c.group;
    const Permission* permission = manifest->find_permission(c.identifier);
    ASSERT_NE(permission, nullptr) << c.identifier;
    auto commands =
        permission->allowed_commands.empty() ? permission->denied_commands : permission->allowed_commands;
    EXPECT_EQ(commands[0], c.command);
    // command_key() turns a manifest's key into the form a caller uses: "core:window" and
    // "set_title" give "plugin:window|set_title".
    EXPECT_EQ(command_key(c.group, c.command), c.key);
  }
  EXPECT_EQ(find_manifest(table.manifests(), "core:clipboard"), nullptr);
  // The umbrella manifest exists but does not hold the permissions of its groups: this one is
  // found under "core:window" alone.
  EXPECT_EQ(find_manifest(table.manifests(), "core")->find_permission("allow-set-title"), nullptr);
  EXPECT_EQ(command_key("", "greet"), "greet");

  const auto keys = all_command_keys(table);
  EXPECT_EQ(keys.size(), 163u);
  // The set drops duplicates, so an equal size means that no two commands share a key.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 163u);
}

// Every command of the vocabulary and every key the compiled-in grants name, called from the pages
// the program really shows (the wallet service's, its own origin's) and from an empty address, in
// the program's one window: none is admitted.
TEST(ProgramPermissionTable, EveryCallResolvesToNothing) {
  const PermissionTable table = build_permission_table();
  const std::string label = build_main_window_config().label;
  const std::string wallet = kWalletServiceAddress;
  // A default RemoteCaller has an empty address; LocalCaller stands for a page of the program's
  // own origin.
  std::vector<CallerOrigin> callers = {LocalCaller{}, RemoteCaller{}};
  // The own origin's outside forms are read as the own origin before the table is asked; they
  // are here so that a remote grant naming them is caught as well.
  for (const std::string& address :
       {wallet, wallet + "index.html?from=start#top", std::string("http://127.0.0.1:8081/"),
        std::string("novra://localhost/"), std::string("http://novra.localhost/")}) {
    callers.emplace_back(remote(address));
  }
  std::vector<std::string> keys = all_command_keys(table);
  const Grants compiled = compiled_in_grants();
  for (const CommandGrants* grants : {&compiled.allowed, &compiled.denied}) {
    for (const auto& [key, entries] : *grants) keys.push_back(key);
  }
  // Near misses and malformed keys: a missing group or command, the wrong case, a trailing space,
  // and a permission identifier in place of a key. They must be refused like the real ones.
  for (std::string other :
       {"", "set_title", "plugin:window|", "PLUGIN:WINDOW|SET_TITLE", "plugin:window|set_title ",
        "plugin:channel|fetch", "core:window:allow-set-title", "\xff\xfe|\x00"}) {
    keys.push_back(other);
  }
  for (const std::string& key : keys) {
    for (const CallerOrigin& caller : callers) {
      const std::string from = std::holds_alternative<RemoteCaller>(caller)
                                   ? std::get<RemoteCaller>(caller).url.href()
                                   : "own origin";
      EXPECT_FALSE(table.resolve_access(key, label, label, caller).has_value()) << key << " from " << from;
    }
  }
}

// The table must still hold its manifests and answer calls after a move; the old object is not
// used again.
TEST(ProgramPermissionTable, IsMovable) {
  PermissionTable table = build_permission_table();
  PermissionTable moved = std::move(table);
  EXPECT_EQ(moved.manifests().size(), 10u);
  EXPECT_FALSE(moved.resolve_access("plugin:window|set_title", "main", "main", LocalCaller{}));
}

// A table with local grants only; remote grants are covered with the URL pattern tests.
GrantEntry local_entry(std::vector<std::string> windows, std::vector<std::string> webviews,
                       std::optional<std::uint64_t> scope = std::nullopt) {
  // An entry names windows and webviews separately, and a label matched in either list is enough.
  // The scope number is optional and comes back with the entry, which lets a test tell the entries
  // apart.
  return GrantEntry{LocalContext{}, std::move(windows), std::move(webviews), scope};
}

TEST(PermissionTableWithGrants, LocalGrantsByLabel) {
  Grants grants;
  // Window "main" matches the first entry and webview "tool-1" the second, so that pair keeps
  // scope 7 and then no scope. The third takes a two-character window label that starts with a or
  // b, such as "a1". Webview "tool-" matches the second entry because a star may stand for
  // nothing.
  grants.allowed["plugin:window|set_title"] = {local_entry({"main"}, {}, 7), local_entry({}, {"tool-*"}),
                                               local_entry({"[ab]?"}, {})};
  grants.allowed["plugin:window|close"] = {local_entry({"*"}, {"*"})};
  grants.denied["plugin:window|close"] = {local_entry({"nothing-matches"}, {})};
  grants.allowed["plugin:app|version"] = {local_entry({"*"}, {})};
  const PermissionTable table(shell_permission_manifests(), std::move(grants), false);

  const struct {
    std::string_view key, window, webview;
    std::vector<std::optional<std::uint64_t>> kept_scopes;  // empty: resolves to nothing
  } cases[] = {
      {"plugin:window|set_title", "main", "main", {7}},
      {"plugin:window|set_title", "main", "tool-1", {7, std::nullopt}},  // list order kept
      {"plugin:window|set_title", "other", "tool-", {std::nullopt}},
      {"plugin:window|set_title", "a1", "x", {std::nullopt}},
      {"plugin:window|set_title", "main2", "tool", {}},  // globs match the whole label
      {"plugin:window|set_title", "", "", {}},
      {"plugin:window|close", "main", "main", {}},  // a matching denial ignores labels
      {"plugin:app|version", "any", "thing", {std::nullopt}},
      {"plugin:app|name", "main", "main", {}},
      {"plugin:window|set_title", "main", "main", {7}},
  };
  // The last case repeats the first, so a lookup that changed the table's answers would show.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::string(c.window) + " " + std::string(c.webview));
    auto local = table.resolve_access(c.key, c.window, c.webview, LocalCaller{});
    // Local grants never admit a remote caller.
    EXPECT_FALSE(table.resolve_access(c.key, c.window, c.webview, RemoteCaller{}));
    // An empty list in a case stands for a refusal, which resolve_access() reports as no value and
    // not as an empty list of entries.
    if (c.kept_scopes.empty()) {
      EXPECT_FALSE(local.has_value());
      continue;
    }
    ASSERT_TRUE(local.has_value());
    std::vector<std::optional<std::uint64_t>> scopes;
    for (const GrantEntry& entry : *local) scopes.push_back(entry.scope_id);
    EXPECT_EQ(scopes, c.kept_scopes);
  }
}

GrantEntry remote_entry(std::string_view pattern, std::vector<std::string> windows,
                        std::vector<std::string> webviews,
                        std::optional<std::uint64_t> scope = std::nullopt) {
  auto context = make_remote_context(pattern);
  EXPECT_TRUE(context.has_value()) << pattern;
  return GrantEntry{*std::move(context), std::move(windows), std::move(webviews), scope};
}

TEST(PermissionTableWithGrants, RemoteGrantsByUrlPattern) {
  Grants grants;
  // Scopes 1, 2 and 3 mark the entries. The second pattern wants a subdomain: a page on
  // "shop.example.com" is admitted with scope 2, one on the bare "example.com" is not. The first
  // entry admits its pages in the window "main" but not in "settings".
  grants.allowed["plugin:window|set_title"] = {remote_entry("http://localhost:8081/*", {"main"}, {}, 1),
                                               remote_entry("https://*.example.com/app/*", {"*"}, {}, 2),
                                               local_entry({"*"}, {"*"}, 3)};
  grants.allowed["plugin:window|close"] = {remote_entry("http://localhost:8081/*", {"*"}, {"*"})};
  // A denial for one remote page beats the wider allowance, whatever the labels.
  grants.denied["plugin:window|close"] = {remote_entry("http://localhost:8081/admin/*", {"nothing"}, {})};
  const PermissionTable table(shell_permission_manifests(), std::move(grants), false);

  const struct {
    std::string_view key, caller, window;
    std::vector<std::optional<std::uint64_t>> kept_scopes;  // empty: resolves to nothing
  } cases[] = {
      {"plugin:window|set_title", "http://localhost:8081/", "main", {1}},
      {"plugin:window|set_title", "http://localhost:8081/wallet?x=1", "settings", {}},  // window label
      {"plugin:window|set_title", "http://localhost:8082/", "main", {}},                // other port
      {"plugin:window|set_title", "https://localhost:8081/", "main", {}},               // other scheme
      {"plugin:window|set_title", "https://shop.example.com/app/cart", "main", {2}},
      {"plugin:window|set_title", "https://example.com/app/cart", "main", {}},
      {"plugin:window|close", "http://localhost:8081/wallet", "main", {std::nullopt}},
      {"plugin:window|close", "http://localhost:8081/admin/users", "main", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::string(c.caller) + " " + std::string(c.window));
    // The webview label is "main" in every case, so the outcome turns on the command, the caller's
    // address and the window label.
    auto granted = table.resolve_access(c.key, c.window, "main", remote(c.caller));
    if (c.kept_scopes.empty()) {
      EXPECT_FALSE(granted.has_value());
      continue;
    }
    ASSERT_TRUE(granted.has_value());
    std::vector<std::optional<std::uint64_t>> scopes;
    for (const GrantEntry& entry : *granted) scopes.push_back(entry.scope_id);
    EXPECT_EQ(scopes, c.kept_scopes);
  }
  // The local entry admits only the own origin's pages; remote entries never do.
  auto local = table.resolve_access("plugin:window|set_title", "main", "main", LocalCaller{});
  ASSERT_TRUE(local.has_value());
  // Of the three entries for this command just the local one may be left, although it stands after
  // the remote ones in the list.
  ASSERT_EQ(local->size(), 1u);
  EXPECT_EQ(local->front().scope_id, 3u);
  // The close command has remote entries alone, so a local caller is refused even though both
  // label lists of the allowance are "*".
  EXPECT_FALSE(table.resolve_access("plugin:window|close", "main", "main", LocalCaller{}));
}

TEST(PermissionTableWithGrants, RemoteContextKeepsItsSourceAndRejectsBadPatterns) {
  auto context = make_remote_context("http://localhost:8081/*");
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->source, "http://localhost:8081/*");
  EXPECT_FALSE(make_remote_context("/relative").has_value());
  // The group opened by the bracket is never closed, so the pattern does not parse.
  EXPECT_FALSE(make_remote_context("http://localhost:8081/(").has_value());
}

}  // namespace
}  // namespace novra::context
