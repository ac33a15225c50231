/*
 * Lists the commands of the shell's groups with their permissions, and finds entries by name. In
 * each group a command array is the base: permissions point into it, a default set names
 * permissions as text, and a manifest joins the two. kManifests files the manifests under their
 * group keys. The tables are constexpr with static storage, so lookups hand out spans and pointers
 * without copying. Control runs from shell_permission_manifests through find_manifest to
 * find_permission; both searches are binary, so the tables must stay sorted, which is checked
 * while compiling.
 */
#include "context/permission_vocabulary.h"

#include <algorithm>

#include "context/command_groups.h"

namespace novra::context {
namespace {

// Every permission of the shell names exactly one command, allowed or denied.
constexpr Permission allow(std::string_view identifier, const std::string_view& command) {
  // The span views the one string_view that command refers to, so command has to be a reference to
  // an element of a static array. Taken by value, it would be a parameter that is gone on return,
  // and the span would dangle. A string literal passed here would bind to a temporary, and the
  // constexpr table would not compile. denied_commands is not named and keeps its default.
  return Permission{.identifier = identifier, .allowed_commands = {&command, 1}};
}
// The mirror of allow, with the one-element view placed in denied_commands. Both rows of a command
// view the same array element: kAppCommands[0] stands behind "allow-app-hide" and "deny-app-hide".
constexpr Permission deny(std::string_view identifier, const std::string_view& command) {
  return Permission{.identifier = identifier, .denied_commands = {&command, 1}};
}

// Wraps a group's two arrays without copying them, so both must outlive the manifest. Array
// arguments turn into spans that carry their own length, so adding a row needs no count to be
// updated.
constexpr PermissionManifest manifest(std::span<const Permission> permissions,
                                      std::span<const std::string_view> defaults) {
  // Each manifest's set has the same identifier, "default", and its entries are names, not
  // pointers to Permission objects. Nothing here compares those names with the permissions, so
  // renaming an identifier means changing the group's default list as well.
  return PermissionManifest{.default_set = PermissionSet{.identifier = "default", .permissions = defaults},
                            .permissions = permissions};
}

// Each group: its commands in byte order, its permissions in byte order of their identifiers
// (all "allow-", then all "deny-"), and its default set in the set's own order.

// core:app
constexpr std::string_view kAppCommands[] = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "shell_version",
    "supports_multiple_windows",
    "version",
};
// Rows pair an identifier with a command by index: 15 commands give 30 rows, and index 4 stands
// behind both "allow-fetch-data-store-identifiers" and its denial. Inserting a command shifts the
// later indexes in both halves. An index past the end of the array fails to compile, but a wrong
// one inside it does not, since the static_asserts look only at the identifiers.
constexpr Permission kAppPermissions[] = {
    allow("allow-app-hide", kAppCommands[0]),
    allow("allow-app-show", kAppCommands[1]),
    allow("allow-bundle-type", kAppCommands[2]),
    allow("allow-default-window-icon", kAppCommands[3]),
    allow("allow-fetch-data-store-identifiers", kAppCommands[4]),
    allow("allow-identifier", kAppCommands[5]),
    allow("allow-name", kAppCommands[6]),
    allow("allow-register-listener", kAppCommands[7]),
    allow("allow-remove-data-store", kAppCommands[8]),
    allow("allow-remove-listener", kAppCommands[9]),
    allow("allow-set-app-theme", kAppCommands[10]),
    allow("allow-set-dock-visibility", kAppCommands[11]),
    allow("allow-shell-version", kAppCommands[12]),
    allow("allow-supports-multiple-windows", kAppCommands[13]),
    allow("allow-version", kAppCommands[14]),
    deny("deny-app-hide", kAppCommands[0]),
    deny("deny-app-show", kAppCommands[1]),
    deny("deny-bundle-type", kAppCommands[2]),
    deny("deny-default-window-icon", kAppCommands[3]),
    deny("deny-fetch-data-store-identifiers", kAppCommands[4]),
    deny("deny-identifier", kAppCommands[5]),
    deny("deny-name", kAppCommands[6]),
    deny("deny-register-listener", kAppCommands[7]),
    deny("deny-remove-data-store", kAppCommands[8]),
    deny("deny-remove-listener", kAppCommands[9]),
    deny("deny-set-app-theme", kAppCommands[10]),
    deny("deny-set-dock-visibility", kAppCommands[11]),
    deny("deny-shell-version", kAppCommands[12]),
    deny("deny-supports-multiple-windows", kAppCommands[13]),
    deny("deny-version", kAppCommands[14]),
};
// Names 8 of the 15 commands. Hiding and showing the app, the default window icon, the two data
// store commands, the theme and the dock visibility are left out. The list need not be sorted for
// the lookups below, which search permissions and manifests but not default sets.
constexpr std::string_view kAppDefaults[] = {
    "allow-version",         "allow-name",
    "allow-shell-version",   "allow-identifier",
    "allow-bundle-type",     "allow-register-listener",
    "allow-remove-listener", "allow-supports-multiple-windows",
};

// core:event
constexpr std::string_view kEventCommands[] = {
    "emit",
    "emit_to",
    "listen",
    "unlisten",
};
// Two rows share a line, yet the order holds when read left to right. "allow-emit" precedes
// "allow-emit-to" because a prefix sorts before the longer text, and 'a' before 'd' puts the four
// allowances ahead of the denials.
constexpr Permission kEventPermissions[] = {
    allow("allow-emit", kEventCommands[0]),   allow("allow-emit-to", kEventCommands[1]),
    allow("allow-listen", kEventCommands[2]), allow("allow-unlisten", kEventCommands[3]),
    deny("deny-emit", kEventCommands[0]),     deny("deny-emit-to", kEventCommands[1]),
    deny("deny-listen", kEventCommands[2]),   deny("deny-unlisten", kEventCommands[3]),
};
// The whole group is in its default set, emitting as well as listening.
constexpr std::string_view kEventDefaults[] = {
    "allow-listen",
    "allow-unlisten",
    "allow-emit",
    "allow-emit-to",
};

// core:image
constexpr std::string_view kImageCommands[] = {
    "from_bytes", "from_path", "new", "rgba", "size",
};
// The denials begin in the middle of the third line, after five allow rows. "allow-new" also
// occurs in the menu and tray groups, so an identifier is unique only within its group and has to
// be looked up through that group's manifest.
constexpr Permission kImagePermissions[] = {
    allow("allow-from-bytes", kImageCommands[0]), allow("allow-from-path", kImageCommands[1]),
    allow("allow-new", kImageCommands[2]),        allow("allow-rgba", kImageCommands[3]),
    allow("allow-size", kImageCommands[4]),       deny("deny-from-bytes", kImageCommands[0]),
    deny("deny-from-path", kImageCommands[1]),    deny("deny-new", kImageCommands[2]),
    deny("deny-rgba", kImageCommands[3]),         deny("deny-size", kImageCommands[4]),
};
// Names all five commands. A command added to the group stays out of the default set until its
// allow identifier is written here too.
constexpr std::string_view kImageDefaults[] = {
    "allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size",
};

// core:menu
constexpr std::string_view kMenuCommands[] = {
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
};
// An identifier is its prefix followed by the command with hyphens in place of underscores.
// Commands and identifiers can share one order because the names use only lowercase letters and
// underscores, and both '-' and '_' sort below the letters. So "set_as_window_menu" precedes
// "set_as_windows_menu_for_nsapp" in either spelling, and the indexes simply count from 0 to 21 in
// each half.
constexpr Permission kMenuPermissions[] = {
    allow("allow-append", kMenuCommands[0]),
    allow("allow-create-default", kMenuCommands[1]),
    allow("allow-get", kMenuCommands[2]),
    allow("allow-insert", kMenuCommands[3]),
    allow("allow-is-checked", kMenuCommands[4]),
    allow("allow-is-enabled", kMenuCommands[5]),
    allow("allow-items", kMenuCommands[6]),
    allow("allow-new", kMenuCommands[7]),
    allow("allow-popup", kMenuCommands[8]),
    allow("allow-prepend", kMenuCommands[9]),
    allow("allow-remove", kMenuCommands[10]),
    allow("allow-remove-at", kMenuCommands[11]),
    allow("allow-set-accelerator", kMenuCommands[12]),
    allow("allow-set-as-app-menu", kMenuCommands[13]),
    allow("allow-set-as-help-menu-for-nsapp", kMenuCommands[14]),
    allow("allow-set-as-window-menu", kMenuCommands[15]),
    allow("allow-set-as-windows-menu-for-nsapp", kMenuCommands[16]),
    allow("allow-set-checked", kMenuCommands[17]),
    allow("allow-set-enabled", kMenuCommands[18]),
    allow("allow-set-icon", kMenuCommands[19]),
    allow("allow-set-text", kMenuCommands[20]),
    allow("allow-text", kMenuCommands[21]),
    deny("deny-append", kMenuCommands[0]),
    deny("deny-create-default", kMenuCommands[1]),
    deny("deny-get", kMenuCommands[2]),
    deny("deny-insert", kMenuCommands[3]),
    deny("deny-is-checked", kMenuCommands[4]),
    deny("deny-is-enabled", kMenuCommands[5]),
    deny("deny-items", kMenuCommands[6]),
    deny("deny-new", kMenuCommands[7]),
    deny("deny-popup", kMenuCommands[8]),
    deny("deny-prepend", kMenuCommands[9]),
    deny("deny-remove", kMenuCommands[10]),
    deny("deny-remove-at", kMenuCommands[11]),
    deny("deny-set-accelerator", kMenuCommands[12]),
    deny("deny-set-as-app-menu", kMenuCommands[13]),
    deny("deny-set-as-help-menu-for-nsapp", kMenuCommands[14]),
    deny("deny-set-as-window-menu", kMenuCommands[15]),
    deny("deny-set-as-windows-menu-for-nsapp", kMenuCommands[16]),
    deny("deny-set-checked", kMenuCommands[17]),
    deny("deny-set-enabled", kMenuCommands[18]),
    deny("deny-set-icon", kMenuCommands[19]),
    deny("deny-set-text", kMenuCommands[20]),
    deny("deny-text", kMenuCommands[21]),
};
// Names all 22 commands, so the defaults include the setters: "allow-set-checked" stands here
// beside "allow-is-checked". The window group differs, as its defaults contain no "set"
// permission.
constexpr std::string_view kMenuDefaults[] = {
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
};

// core:path
constexpr std::string_view kPathCommands[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
// "allow-resolve" must stay ahead of "allow-resolve-directory", of which it is a prefix. Swapping
// the two would break the order that find_permission relies on, and the static_assert below would
// stop the build.
constexpr Permission kPathPermissions[] = {
    allow("allow-basename", kPathCommands[0]), allow("allow-dirname", kPathCommands[1]),
    allow("allow-extname", kPathCommands[2]),  allow("allow-is-absolute", kPathCommands[3]),
    allow("allow-join", kPathCommands[4]),     allow("allow-normalize", kPathCommands[5]),
    allow("allow-resolve", kPathCommands[6]),  allow("allow-resolve-directory", kPathCommands[7]),
    deny("deny-basename", kPathCommands[0]),   deny("deny-dirname", kPathCommands[1]),
    deny("deny-extname", kPathCommands[2]),    deny("deny-is-absolute", kPathCommands[3]),
    deny("deny-join", kPathCommands[4]),       deny("deny-normalize", kPathCommands[5]),
    deny("deny-resolve", kPathCommands[6]),    deny("deny-resolve-directory", kPathCommands[7]),
};
// Names all eight commands, in an order unrelated to kPathCommands. The lists are joined by text
// alone: the first name here belongs to the command at index 7.
constexpr std::string_view kPathDefaults[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};

// core:resources
constexpr std::string_view kResourcesCommands[] = {
    "close",
};
// One command gives one row of each kind. The window group has a "close" command and an
// "allow-close" identifier as well, and only the group key tells the two apart.
constexpr Permission kResourcesPermissions[] = {
    allow("allow-close", kResourcesCommands[0]),
    deny("deny-close", kResourcesCommands[0]),
};
constexpr std::string_view kResourcesDefaults[] = {
    "allow-close",
};

// core:tray
constexpr std::string_view kTrayCommands[] = {
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
};
// Three commands share the stem "set_icon" and sort by what follows it: the bare stem first, then
// "as-template", then "with-as-template", since 'a' comes before 'w'. A new command in this family
// has to be placed in the command array and in both halves here.
constexpr Permission kTrayPermissions[] = {
    allow("allow-get-by-id", kTrayCommands[0]),
    allow("allow-new", kTrayCommands[1]),
    allow("allow-remove-by-id", kTrayCommands[2]),
    allow("allow-set-icon", kTrayCommands[3]),
    allow("allow-set-icon-as-template", kTrayCommands[4]),
    allow("allow-set-icon-with-as-template", kTrayCommands[5]),
    allow("allow-set-menu", kTrayCommands[6]),
    allow("allow-set-show-menu-on-left-click", kTrayCommands[7]),
    allow("allow-set-temp-dir-path", kTrayCommands[8]),
    allow("allow-set-title", kTrayCommands[9]),
    allow("allow-set-tooltip", kTrayCommands[10]),
    allow("allow-set-visible", kTrayCommands[11]),
    deny("deny-get-by-id", kTrayCommands[0]),
    deny("deny-new", kTrayCommands[1]),
    deny("deny-remove-by-id", kTrayCommands[2]),
    deny("deny-set-icon", kTrayCommands[3]),
    deny("deny-set-icon-as-template", kTrayCommands[4]),
    deny("deny-set-icon-with-as-template", kTrayCommands[5]),
    deny("deny-set-menu", kTrayCommands[6]),
    deny("deny-set-show-menu-on-left-click", kTrayCommands[7]),
    deny("deny-set-temp-dir-path", kTrayCommands[8]),
    deny("deny-set-title", kTrayCommands[9]),
    deny("deny-set-tooltip", kTrayCommands[10]),
    deny("deny-set-visible", kTrayCommands[11]),
};
// Names all twelve commands. As each command has one allow permission, this list should be as long
// as kTrayCommands for as long as the group is meant to be wholly in its default set.
constexpr std::string_view kTrayDefaults[] = {
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
};

// core:webview
constexpr std::string_view kWebviewCommands[] = {
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
};
// Both halves take the 18 commands in the same order, so a denial sits 18 rows after its
// allowance: counted from 0, "allow-print" is row 5 and "deny-print" is row 23. A row that breaks
// this pattern after an edit points to a missing or doubled command.
constexpr Permission kWebviewPermissions[] = {
    allow("allow-clear-all-browsing-data", kWebviewCommands[0]),
    allow("allow-create-webview", kWebviewCommands[1]),
    allow("allow-create-webview-window", kWebviewCommands[2]),
    allow("allow-get-all-webviews", kWebviewCommands[3]),
    allow("allow-internal-toggle-devtools", kWebviewCommands[4]),
    allow("allow-print", kWebviewCommands[5]),
    allow("allow-reparent", kWebviewCommands[6]),
    allow("allow-set-webview-auto-resize", kWebviewCommands[7]),
    allow("allow-set-webview-background-color", kWebviewCommands[8]),
    allow("allow-set-webview-focus", kWebviewCommands[9]),
    allow("allow-set-webview-position", kWebviewCommands[10]),
    allow("allow-set-webview-size", kWebviewCommands[11]),
    allow("allow-set-webview-zoom", kWebviewCommands[12]),
    allow("allow-webview-close", kWebviewCommands[13]),
    allow("allow-webview-hide", kWebviewCommands[14]),
    allow("allow-webview-position", kWebviewCommands[15]),
    allow("allow-webview-show", kWebviewCommands[16]),
    allow("allow-webview-size", kWebviewCommands[17]),
    deny("deny-clear-all-browsing-data", kWebviewCommands[0]),
    deny("deny-create-webview", kWebviewCommands[1]),
    deny("deny-create-webview-window", kWebviewCommands[2]),
    deny("deny-get-all-webviews", kWebviewCommands[3]),
    deny("deny-internal-toggle-devtools", kWebviewCommands[4]),
    deny("deny-print", kWebviewCommands[5]),
    deny("deny-reparent", kWebviewCommands[6]),
    deny("deny-set-webview-auto-resize", kWebviewCommands[7]),
    deny("deny-set-webview-background-color", kWebviewCommands[8]),
    deny("deny-set-webview-focus", kWebviewCommands[9]),
    deny("deny-set-webview-position", kWebviewCommands[10]),
    deny("deny-set-webview-size", kWebviewCommands[11]),
    deny("deny-set-webview-zoom", kWebviewCommands[12]),
    deny("deny-webview-close", kWebviewCommands[13]),
    deny("deny-webview-hide", kWebviewCommands[14]),
    deny("deny-webview-position", kWebviewCommands[15]),
    deny("deny-webview-show", kWebviewCommands[16]),
    deny("deny-webview-size", kWebviewCommands[17]),
};
// Names 4 of the 18 commands: the list of web views, position, size and the devtools toggle.
// Creating, closing, reparenting and clearing the browsing data are among those left out, so a
// holder of the default set alone is not given them.
constexpr std::string_view kWebviewDefaults[] = {
    "allow-get-all-webviews",
    "allow-webview-position",
    "allow-webview-size",
    "allow-internal-toggle-devtools",
};

// core:window
constexpr std::string_view kWindowCommands[] = {
    "activity_name",
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "scene_identifier",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
};
// 78 commands give 156 rows, and row n + 78 denies the command that row n allows. The order is by
// bytes, hyphens included: "allow-set-max-size" precedes "allow-set-maximizable" because '-' sorts
// before 'i'. An editor's sort that skips punctuation would swap the two and fail the
// static_assert.
constexpr Permission kWindowPermissions[] = {
    allow("allow-activity-name", kWindowCommands[0]),
    allow("allow-available-monitors", kWindowCommands[1]),
    allow("allow-center", kWindowCommands[2]),
    allow("allow-close", kWindowCommands[3]),
    allow("allow-create", kWindowCommands[4]),
    allow("allow-current-monitor", kWindowCommands[5]),
    allow("allow-cursor-position", kWindowCommands[6]),
    allow("allow-destroy", kWindowCommands[7]),
    allow("allow-get-all-windows", kWindowCommands[8]),
    allow("allow-hide", kWindowCommands[9]),
    allow("allow-inner-position", kWindowCommands[10]),
    allow("allow-inner-size", kWindowCommands[11]),
    allow("allow-internal-toggle-maximize", kWindowCommands[12]),
    allow("allow-is-always-on-top", kWindowCommands[13]),
    allow("allow-is-closable", kWindowCommands[14]),
    allow("allow-is-decorated", kWindowCommands[15]),
    allow("allow-is-enabled", kWindowCommands[16]),
    allow("allow-is-focused", kWindowCommands[17]),
    allow("allow-is-fullscreen", kWindowCommands[18]),
    allow("allow-is-maximizable", kWindowCommands[19]),
    allow("allow-is-maximized", kWindowCommands[20]),
    allow("allow-is-minimizable", kWindowCommands[21]),
    allow("allow-is-minimized", kWindowCommands[22]),
    allow("allow-is-resizable", kWindowCommands[23]),
    allow("allow-is-visible", kWindowCommands[24]),
    allow("allow-maximize", kWindowCommands[25]),
    allow("allow-minimize", kWindowCommands[26]),
    allow("allow-monitor-from-point", kWindowCommands[27]),
    allow("allow-outer-position", kWindowCommands[28]),
    allow("allow-outer-size", kWindowCommands[29]),
    allow("allow-primary-monitor", kWindowCommands[30]),
    allow("allow-request-user-attention", kWindowCommands[31]),
    allow("allow-scale-factor", kWindowCommands[32]),
    allow("allow-scene-identifier", kWindowCommands[33]),
    allow("allow-set-always-on-bottom", kWindowCommands[34]),
    allow("allow-set-always-on-top", kWindowCommands[35]),
    allow("allow-set-background-color", kWindowCommands[36]),
    allow("allow-set-badge-count", kWindowCommands[37]),
    allow("allow-set-badge-label", kWindowCommands[38]),
    allow("allow-set-closable", kWindowCommands[39]),
    allow("allow-set-content-protected", kWindowCommands[40]),
    allow("allow-set-cursor-grab", kWindowCommands[41]),
    allow("allow-set-cursor-icon", kWindowCommands[42]),
    allow("allow-set-cursor-position", kWindowCommands[43]),
    allow("allow-set-cursor-visible", kWindowCommands[44]),
    allow("allow-set-decorations", kWindowCommands[45]),
    allow("allow-set-effects", kWindowCommands[46]),
    allow("allow-set-enabled", kWindowCommands[47]),
    allow("allow-set-focus", kWindowCommands[48]),
    allow("allow-set-focusable", kWindowCommands[49]),
    allow("allow-set-fullscreen", kWindowCommands[50]),
    allow("allow-set-icon", kWindowCommands[51]),
    allow("allow-set-ignore-cursor-events", kWindowCommands[52]),
    allow("allow-set-max-size", kWindowCommands[53]),
    allow("allow-set-maximizable", kWindowCommands[54]),
    allow("allow-set-min-size", kWindowCommands[55]),
    allow("allow-set-minimizable", kWindowCommands[56]),
    allow("allow-set-overlay-icon", kWindowCommands[57]),
    allow("allow-set-position", kWindowCommands[58]),
    allow("allow-set-progress-bar", kWindowCommands[59]),
    allow("allow-set-resizable", kWindowCommands[60]),
    allow("allow-set-shadow", kWindowCommands[61]),
    allow("allow-set-simple-fullscreen", kWindowCommands[62]),
    allow("allow-set-size", kWindowCommands[63]),
    allow("allow-set-size-constraints", kWindowCommands[64]),
    allow("allow-set-skip-taskbar", kWindowCommands[65]),
    allow("allow-set-theme", kWindowCommands[66]),
    allow("allow-set-title", kWindowCommands[67]),
    allow("allow-set-title-bar-style", kWindowCommands[68]),
    allow("allow-set-visible-on-all-workspaces", kWindowCommands[69]),
    allow("allow-show", kWindowCommands[70]),
    allow("allow-start-dragging", kWindowCommands[71]),
    allow("allow-start-resize-dragging", kWindowCommands[72]),
    allow("allow-theme", kWindowCommands[73]),
    allow("allow-title", kWindowCommands[74]),
    allow("allow-toggle-maximize", kWindowCommands[75]),
    allow("allow-unmaximize", kWindowCommands[76]),
    allow("allow-unminimize", kWindowCommands[77]),
    deny("deny-activity-name", kWindowCommands[0]),
    deny("deny-available-monitors", kWindowCommands[1]),
    deny("deny-center", kWindowCommands[2]),
    deny("deny-close", kWindowCommands[3]),
    deny("deny-create", kWindowCommands[4]),
    deny("deny-current-monitor", kWindowCommands[5]),
    deny("deny-cursor-position", kWindowCommands[6]),
    deny("deny-destroy", kWindowCommands[7]),
    deny("deny-get-all-windows", kWindowCommands[8]),
    deny("deny-hide", kWindowCommands[9]),
    deny("deny-inner-position", kWindowCommands[10]),
    deny("deny-inner-size", kWindowCommands[11]),
    deny("deny-internal-toggle-maximize", kWindowCommands[12]),
    deny("deny-is-always-on-top", kWindowCommands[13]),
    deny("deny-is-closable", kWindowCommands[14]),
    deny("deny-is-decorated", kWindowCommands[15]),
    deny("deny-is-enabled", kWindowCommands[16]),
    deny("deny-is-focused", kWindowCommands[17]),
    deny("deny-is-fullscreen", kWindowCommands[18]),
    deny("deny-is-maximizable", kWindowCommands[19]),
    deny("deny-is-maximized", kWindowCommands[20]),
    deny("deny-is-minimizable", kWindowCommands[21]),
    deny("deny-is-minimized", kWindowCommands[22]),
    deny("deny-is-resizable", kWindowCommands[23]),
    deny("deny-is-visible", kWindowCommands[24]),
    deny("deny-maximize", kWindowCommands[25]),
    deny("deny-minimize", kWindowCommands[26]),
    deny("deny-monitor-from-point", kWindowCommands[27]),
    deny("deny-outer-position", kWindowCommands[28]),
    deny("deny-outer-size", kWindowCommands[29]),
    deny("deny-primary-monitor", kWindowCommands[30]),
    deny("deny-request-user-attention", kWindowCommands[31]),
    deny("deny-scale-factor", kWindowCommands[32]),
    deny("deny-scene-identifier", kWindowCommands[33]),
    deny("deny-set-always-on-bottom", kWindowCommands[34]),
    deny("deny-set-always-on-top", kWindowCommands[35]),
    deny("deny-set-background-color", kWindowCommands[36]),
    deny("deny-set-badge-count", kWindowCommands[37]),
    deny("deny-set-badge-label", kWindowCommands[38]),
    deny("deny-set-closable", kWindowCommands[39]),
    deny("deny-set-content-protected", kWindowCommands[40]),
    deny("deny-set-cursor-grab", kWindowCommands[41]),
    deny("deny-set-cursor-icon", kWindowCommands[42]),
    deny("deny-set-cursor-position", kWindowCommands[43]),
    deny("deny-set-cursor-visible", kWindowCommands[44]),
    deny("deny-set-decorations", kWindowCommands[45]),
    deny("deny-set-effects", kWindowCommands[46]),
    deny("deny-set-enabled", kWindowCommands[47]),
    deny("deny-set-focus", kWindowCommands[48]),
    deny("deny-set-focusable", kWindowCommands[49]),
    deny("deny-set-fullscreen", kWindowCommands[50]),
    deny("deny-set-icon", kWindowCommands[51]),
    deny("deny-set-ignore-cursor-events", kWindowCommands[52]),
    deny("deny-set-max-size", kWindowCommands[53]),
    deny("deny-set-maximizable", kWindowCommands[54]),
    deny("deny-set-min-size", kWindowCommands[55]),
    deny("deny-set-minimizable", kWindowCommands[56]),
    deny("deny-set-overlay-icon", kWindowCommands[57]),
    deny("deny-set-position", kWindowCommands[58]),
    deny("deny-set-progress-bar", kWindowCommands[59]),
    deny("deny-set-resizable", kWindowCommands[60]),
    deny("deny-set-shadow", kWindowCommands[61]),
    deny("deny-set-simple-fullscreen", kWindowCommands[62]),
    deny("deny-set-size", kWindowCommands[63]),
    deny("deny-set-size-constraints", kWindowCommands[64]),
    deny("deny-set-skip-taskbar", kWindowCommands[65]),
    deny("deny-set-theme", kWindowCommands[66]),
    deny("deny-set-title", kWindowCommands[67]),
    deny("deny-set-title-bar-style", kWindowCommands[68]),
    deny("deny-set-visible-on-all-workspaces", kWindowCommands[69]),
    deny("deny-show", kWindowCommands[70]),
    deny("deny-start-dragging", kWindowCommands[71]),
    deny("deny-start-resize-dragging", kWindowCommands[72]),
    deny("deny-theme", kWindowCommands[73]),
    deny("deny-title", kWindowCommands[74]),
    deny("deny-toggle-maximize", kWindowCommands[75]),
    deny("deny-unmaximize", kWindowCommands[76]),
    deny("deny-unminimize", kWindowCommands[77]),
};
// Names 28 of the 78 commands. Going by their names these are queries, apart from
// "allow-internal-toggle-maximize". The separate "toggle_maximize" command is not included, nor is
// any of the 36 commands that begin with "set_".
constexpr std::string_view kWindowDefaults[] = {
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-activity-name",
    "allow-scene-identifier",   "allow-internal-toggle-maximize",
};

// core: the umbrella manifest has no commands of its own; its default set names the groups'.
constexpr std::string_view kCoreDefaults[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

// The permissions span is empty, so find_permission returns nullptr here for any identifier. The
// names in this set have another form than those of the groups: "core:path:default" is the group
// key "core:path" followed by the set's identifier "default", so it has to be resolved through
// another manifest.
constexpr PermissionManifest kCoreManifest = manifest({}, kCoreDefaults);
// From here on, both arguments must come from the same group. The arrays convert to the same span
// types in every group, so kAppPermissions paired with kEventDefaults would compile without
// complaint.
constexpr PermissionManifest kAppManifest = manifest(kAppPermissions, kAppDefaults);
constexpr PermissionManifest kEventManifest = manifest(kEventPermissions, kEventDefaults);
constexpr PermissionManifest kImageManifest = manifest(kImagePermissions, kImageDefaults);
constexpr PermissionManifest kMenuManifest = manifest(kMenuPermissions, kMenuDefaults);
constexpr PermissionManifest kPathManifest = manifest(kPathPermissions, kPathDefaults);
constexpr PermissionManifest kResourcesManifest = manifest(kResourcesPermissions, kResourcesDefaults);
constexpr PermissionManifest kTrayManifest = manifest(kTrayPermissions, kTrayDefaults);
constexpr PermissionManifest kWebviewManifest = manifest(kWebviewPermissions, kWebviewDefaults);
constexpr PermissionManifest kWindowManifest = manifest(kWindowPermissions, kWindowDefaults);

// Entries hold pointers to the manifests above, which therefore need static storage. A new group
// needs an entry at its sorted place here and a term in the static_assert on permissions below,
// and a name in kCoreDefaults if the umbrella set is to include it.
constexpr ManifestEntry kManifests[] = {
    {"core", &kCoreManifest},
    {"core:app", &kAppManifest},
    {"core:event", &kEventManifest},
    {"core:image", &kImageManifest},
    {"core:menu", &kMenuManifest},
    {"core:path", &kPathManifest},
    {"core:resources", &kResourcesManifest},
    {"core:tray", &kTrayManifest},
    {"core:webview", &kWebviewManifest},
    {"core:window", &kWindowManifest},
};

// Uses the same comparison and the same projection as the search in find_permission, so passing
// here means the search works. Equal neighbours count as sorted: a duplicate identifier would
// pass, and the lookup would return the first of the two. An empty list passes as well.
constexpr bool identifiers_sorted(std::span<const Permission> permissions) {
  return std::ranges::is_sorted(permissions, {}, &Permission::identifier);
}
// A key out of place could make find_manifest miss a group that is present, so the build stops
// instead. "core" comes first because it is a prefix of the other nine keys, which then sort by
// the text after the colon, from "app" to "window".
static_assert(std::ranges::is_sorted(kManifests, {}, &ManifestEntry::group_key));
// Nine lists are named, as the umbrella manifest has no permissions to check. The chain is written
// by hand, so the array of a new group is checked only once it is added here.
static_assert(identifiers_sorted(kAppPermissions) && identifiers_sorted(kEventPermissions) &&
              identifiers_sorted(kImagePermissions) && identifiers_sorted(kMenuPermissions) &&
              identifiers_sorted(kPathPermissions) && identifiers_sorted(kResourcesPermissions) &&
              identifiers_sorted(kTrayPermissions) && identifiers_sorted(kWebviewPermissions) &&
              identifiers_sorted(kWindowPermissions));

}  // namespace

// Searches the group's single permissions only. The set name "default" is not among them, so
// asking for it gives nullptr; the set is reached through default_set. The pointer refers to the
// element behind the span, so for the compiled-in manifests it stays valid as long as the program
// runs.
const Permission* PermissionManifest::find_permission(std::string_view identifier) const {
  // Finds the first identifier that is not less than the one asked for, which may be a different
  // one or the end. In the event group "allow-hide" lands on "allow-listen", and "default" lands
  // on "deny-emit". For the 156 window rows this takes about eight comparisons.
  auto it = std::ranges::lower_bound(permissions, identifier, {}, &Permission::identifier);
  // The test against the end has to come first, because there is no element to read there. The
  // conditional operator binds more loosely than &&, so the two tests together choose between the
  // address and nullptr.
  return it != permissions.end() && it->identifier == identifier ? &*it : nullptr;
}

// Gives a view of the ten entries, not a copy. kManifests has static storage, so PermissionTable
// can keep the span in a member without owning the entries.
std::span<const ManifestEntry> shell_permission_manifests() {
  return kManifests;
}

// The span must be sorted by group_key in byte order. The static_assert ensures this for the
// compiled-in table, but a span from elsewhere is not checked, and an unsorted one can miss a key
// that it contains. An empty span gives nullptr.
const PermissionManifest* find_manifest(std::span<const ManifestEntry> manifests,
                                        std::string_view group_key) {
  // An absent key lands on the next one in order: "core:shell" stops at "core:tray", while a key
  // beyond "core:window" reaches the end.
  auto it = std::ranges::lower_bound(manifests, group_key, {}, &ManifestEntry::group_key);
  // The key must match in full, so "core:win" lands on "core:window" and still gives nullptr. The
  // result is the pointer stored in the entry, not one into the span, so it does not depend on the
  // span's storage afterwards.
  return it != manifests.end() && it->group_key == group_key ? it->manifest : nullptr;
}

// Bridges two namings of a group: group_key is the name used on the permission side, such as
// "core:app", while the composed key is built from the name in the command group's own record.
std::string command_key(std::string_view group_key, std::string_view command) {
  // Null is an expected answer here. The key then falls back to group_key as given, so a group
  // without a record still yields a command key and the caller gets no sign that the lookup
  // missed.
  const CommandGroupInfo* group = find_command_group_by_permission_set(group_key);
  return compose_command_key(group != nullptr ? group->name : group_key, command);
}

}  // namespace novra::context
