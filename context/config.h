#pragma once

// The compiled-in configuration record: five groups in this order (identity, app, build,
// bundle, plugins). Built once at start from constants and never changed afterwards.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "context/window_config.h"
#include "web/url/url.h"

namespace novra::context {

// ---- identity -------------------------------------------------------------------------

struct IdentityConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  // Names the program's per-user folders (local and roaming application data).
  std::string identifier;
};

// ---- app group ----------------------------------------------------------------------

// Content security policy: directive name to its sources, in directive order.
using ContentSecurityPolicy = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Exemption from the shell's own changes to a policy: a flag, or the directives exempted.
using CspModificationExemption = std::variant<bool, std::vector<std::string>>;

struct LocalFileScopeLists {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool require_literal_leading_dot = false;
};
// Allowed paths, or allow and deny lists.
using LocalFileScope = std::variant<std::vector<std::string>, LocalFileScopeLists>;

// The shell's scheme for serving local files to pages.
struct LocalFileSchemeConfig {
  LocalFileScope scope = std::vector<std::string>{};
  bool enabled = false;
};

struct BrownfieldPattern {};
struct IsolationPattern {
  std::string folder;
};
using SecurityPattern = std::variant<BrownfieldPattern, IsolationPattern>;

// Values for the fixed set of extra response headers of the own origin, in sending order.
struct ExtraHeadersConfig {
  std::optional<std::string> access_control_allow_credentials;
  std::optional<std::string> access_control_allow_headers;
  std::optional<std::string> access_control_allow_methods;
  std::optional<std::string> access_control_expose_headers;
  std::optional<std::string> access_control_max_age;
  std::optional<std::string> cross_origin_embedder_policy;
  std::optional<std::string> cross_origin_opener_policy;
  std::optional<std::string> cross_origin_resource_policy;
  std::optional<std::string> permission_policy;
  std::optional<std::string> service_worker_allowed;
  std::optional<std::string> timing_allow_origin;
  std::optional<std::string> x_content_type_options;
  std::optional<std::string> shell_custom_header;
};

struct SecurityConfig {
  std::optional<ContentSecurityPolicy> csp;
  std::optional<ContentSecurityPolicy> dev_csp;
  bool freeze_prototype = false;
  CspModificationExemption csp_modification_exemption = false;
  LocalFileSchemeConfig local_file_scheme;
  SecurityPattern pattern = BrownfieldPattern{};
  // Capability identifiers granted by the record itself; what pages may call is decided by
  // the permission table carried beside the record.
  std::vector<std::string> capabilities;
  std::optional<ExtraHeadersConfig> headers;
};

struct TrayIconConfig {
  std::string icon_path;
  bool icon_as_template = false;
  std::optional<std::string> title;
  std::optional<std::string> tooltip;
};

struct AppConfig {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  std::optional<TrayIconConfig> tray_icon;
  // When true the shell's whole script interface would be a global object in every page.
  bool global_interface_object = false;
};

// ---- build group --------------------------------------------------------------------

struct ContentFolder {
  std::string path;  // UTF-8 path text, relative to the configuration's folder
};
struct ContentFiles {
  std::vector<std::string> paths;
};
// Where the built web content comes from.
using FrontendSource = std::variant<web::Url, ContentFolder, ContentFiles>;

struct BuildConfig {
  std::optional<FrontendSource> frontend_dist;
  std::optional<web::Url> dev_url;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::string> runner;
  std::vector<std::string> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

// ---- bundle (packaging) group ---------------------------------------------------------

struct AllTargets {};
using BundleTargets = std::variant<AllTargets, std::string, std::vector<std::string>>;

enum class UpdaterArtifacts { off, on, v1_compatible };

// How the packaged program obtains the web-view runtime. Only the fixed-runtime form acts
// at run time: the shell points the engine loader at that folder (relative to the
// executable's folder). The other forms concern the installer alone.
struct FixedRuntimeInstall {
  std::string path;
};
struct DownloadBootstrapperInstall {
  bool silent = true;
};
struct EmbedBootstrapperInstall {
  bool silent = true;
};
struct OfflineInstallerInstall {
  bool silent = true;
};
using WebviewInstallMode = std::variant<DownloadBootstrapperInstall, EmbedBootstrapperInstall,
                                        OfflineInstallerInstall, FixedRuntimeInstall>;

struct FileAssociation {
  std::vector<std::string> extensions;
  std::optional<std::string> name;
  std::optional<std::string> description;
};

struct WindowsBundleConfig {
  std::optional<std::string> digest_algorithm;
  std::optional<std::string> certificate_thumbprint;
  std::optional<std::string> timestamp_url;
  bool tsp = false;
  WebviewInstallMode webview_install_mode = DownloadBootstrapperInstall{.silent = true};
  bool allow_downgrades = true;
  // Settings of the two Windows installer formats, kept as written.
  std::optional<nlohmann::json> msi_installer;
  std::optional<nlohmann::json> exe_installer;
  std::optional<std::string> sign_command;
};

struct LinuxBundleConfig {
  std::string package_release = "1";
  std::vector<std::string> depends;
};
struct MacosBundleConfig {
  std::string minimum_system_version = "10.13";
  std::vector<std::string> frameworks;
};
struct IosBundleConfig {
  std::string minimum_system_version = "14.0";
};
struct AndroidBundleConfig {
  std::uint32_t min_sdk_version = 24;
};

struct BundleConfig {
  bool active = true;
  BundleTargets targets = AllTargets{};
  UpdaterArtifacts create_updater_artifacts = UpdaterArtifacts::off;
  std::vector<std::string> icon;
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> license_file;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::optional<std::vector<std::string>> resources;
  std::optional<std::vector<FileAssociation>> file_associations;
  std::optional<std::vector<std::string>> external_binaries;
  bool use_local_tools_dir = false;
  WindowsBundleConfig windows;
  LinuxBundleConfig linux_package;
  MacosBundleConfig macos;
  IosBundleConfig ios;
  AndroidBundleConfig android;
};

// ---- plugin settings ------------------------------------------------------------------

// Settings of the shell's built-in command groups, by group name.
using PluginConfig = std::map<std::string, nlohmann::json>;

// ---- the record -------------------------------------------------------------------------

struct Config {
  IdentityConfig identity;
  AppConfig app;
  BuildConfig build;
  BundleConfig bundle;
  PluginConfig plugins;
};

// The program's compiled-in record. A constant that fails to parse is a fatal stop.
Config build_config();

}  // namespace novra::context
