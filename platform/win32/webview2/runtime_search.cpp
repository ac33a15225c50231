/*
 * Decides which WebView2 Runtime to load, and with what user data folder and browser arguments.
 * Registry, environment and file lookups go through the RuntimeSystem passed in, and no state is
 * kept between calls. find_runtime takes an explicit browser folder if there is one, otherwise it
 * tries channels in order under both registry roots and stops at the first usable install.
 * Overrides share one lookup, override_text, so the variable-before-policy rule is the same for
 * folders, channels and arguments. Failed searches come back as a SearchError with text for the
 * user.
 */
#include "platform/win32/webview2/runtime_search.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "web/ascii.h"

namespace novra::webview2 {
namespace {

// Row order matters: version_text indexes kChannels by the numeric value of Channel, and
// channels_to_search uses that same value as the index into its flags. The enum values must
// therefore stay 0 to 3 in the order of the rows.
struct ChannelEntry {
  Channel channel;
  std::string_view guid;  // the channel's client identifier under EdgeUpdate
  std::string_view name;  // after the version in the version query's text
};
// Most to least stable: the order of the default search.
constexpr std::array<ChannelEntry, 4> kChannels = {{
    {Channel::stable, "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", ""},
    {Channel::beta, "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", "Beta"},
    {Channel::dev, "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", "Dev"},
    {Channel::canary, "{65C35B14-6C1D-4122-AC46-7148CC9D6497}", "Canary"},
}};

constexpr std::string_view kClientsKey = "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\";
constexpr std::string_view kClientStateKey = "SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr std::string_view kVersionValue = "pv";
constexpr std::string_view kFolderValue = "EBWebView";
constexpr std::string_view kPolicyKey = "Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr std::string_view kClientLibrary = "EmbeddedBrowserWebView.dll";
// A registration carrying this version is treated as absent, even though its key exists.
constexpr std::string_view kNotAnInstall = "0.0.0.0";

// One override: its environment variable and its policy's key name.
struct Override {
  std::string_view variable;
  std::string_view policy;
  bool any_program = true;  // whether a "*" value name applies
};
constexpr Override kBrowserFolder{"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "BrowserExecutableFolder"};
// A "*" policy value is not read for this setting, only one named after the application identifier
// or the executable.
constexpr Override kUserDataFolder{"WEBVIEW2_USER_DATA_FOLDER", "UserDataFolder", false};
constexpr Override kBrowserArguments{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "AdditionalBrowserArguments"};
constexpr Override kChannelSearchKind{"WEBVIEW2_CHANNEL_SEARCH_KIND", "ChannelSearchKind"};
constexpr Override kReleaseChannels{"WEBVIEW2_RELEASE_CHANNELS", "ReleaseChannels"};
// The older name of the search kind, read when the newer one is not set.
constexpr Override kReleaseChannelPreference{"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
                                             "ReleaseChannelPreference"};

bool is_blank(char c) {
  return c == ' ' || web::is_ascii_tab_or_newline(c);
}

// The result is a view into the argument's characters, so it must not outlive them.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text has to be one unsigned decimal number: " 2 " gives 2, while "2x", "-1",
// an empty text and a value above 4294967295 give nothing.
std::optional<std::uint32_t> parse_number(std::string_view text) {
  text = trimmed(text);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Brings both registry value types to one form, so a policy stored as the number 1 reads the same
// as the string "1". An empty string counts as not set, which lets override_text go on to the next
// candidate.
std::optional<std::string> as_text(const std::optional<RegistryValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&*value)) {
    if (text->empty()) return std::nullopt;
    return *text;
  }
  return std::to_string(std::get<std::uint32_t>(*value));
}

// The override's text: its variable, else the first policy value found (machine, then user;
// by application identifier, then executable name, then "*").
std::optional<std::string> override_text(const RuntimeSystem& system, const SearchContext& context,
                                         const Override& setting) {
  // A variable that is set but empty does not hide the policy.
  if (auto value = system.environment(setting.variable); value && !value->empty()) return value;
  std::vector<std::string_view> names;
  if (context.application_id && !context.application_id->empty()) names.push_back(*context.application_id);
  if (!context.executable_name.empty()) names.push_back(context.executable_name);
  if (setting.any_program) names.emplace_back("*");
  const std::string key = std::string(kPolicyKey) + std::string(setting.policy);
  // The root is the outer loop, so a machine-wide "*" value beats a user value that names this
  // very application.
  for (const RegistryRoot root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
    for (const std::string_view name : names) {
      if (auto value = as_text(system.policy_value(root, key, name))) return value;
    }
  }
  return std::nullopt;
}

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// A leading separator alone is enough, which also covers network shares such as "\\server\share".
bool is_absolute(std::string_view path) {
  const bool drive =
      path.size() >= 3 && web::is_ascii_alpha(path[0]) && path[1] == ':' && is_separator(path[2]);
  return drive || (!path.empty() && is_separator(path[0]));
}

std::string joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !is_separator(path.back())) path += '\\';
  path += name;
  return path;
}

// Relative paths are taken from the executable's folder.
std::string resolved(const SearchContext& context, std::string_view path) {
  return is_absolute(path) ? std::string(path) : joined(context.executable_folder, path);
}

// With the folder "C:\rt" and the architecture "x64" this gives
// "C:\rt\EBWebView\x64\EmbeddedBrowserWebView.dll".
std::string client_library_in(const SearchContext& context, std::string_view runtime_folder) {
  return joined(joined(joined(runtime_folder, "EBWebView"), context.architecture), kClientLibrary);
}

bool older_than_minimum(const std::vector<std::uint32_t>& version) {
  return version < *parse_runtime_version(kMinimumRuntimeVersion);
}

// Each failure here is final for find_runtime: a browser folder that does not work is reported and
// never replaced by an installed runtime.
std::expected<FoundRuntime, SearchError> fixed_runtime(const RuntimeSystem& system,
                                                       const SearchContext& context,
                                                       std::string_view folder_text) {
  const std::string folder = resolved(context, folder_text);
  // Microsoft Edge's own folder is not a runtime that programs may use.
  if (web::ascii_lowercase(folder).find("\\edge\\application\\") != std::string::npos)
    return std::unexpected(
        SearchError{SearchFailure::not_supported,
                    "the browser folder " + folder + " is inside a Microsoft Edge install"});
  std::string library = client_library_in(context, folder);
  if (!system.file_exists(library))
    return std::unexpected(SearchError{SearchFailure::not_found, "the browser folder " + folder + " has no " +
                                                                     std::string(kClientLibrary) + " for " +
                                                                     context.architecture});
  // No registration describes a fixed folder, so the version is read from the library itself.
  const auto version = system.product_version(library);
  if (!version || !parse_runtime_version(*version))
    return std::unexpected(SearchError{SearchFailure::not_found, library + " names no version"});
  // The channel is only a filler here, as version_text leaves it out for fixed runtimes.
  return FoundRuntime{std::move(library), *version, RuntimeKind::fixed, Channel::stable};
}

std::string last_component(std::string_view path) {
  while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  const auto at = path.find_last_of("\\/");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// The channel's registration under one root, when it names a usable install.
std::optional<FoundRuntime> installed_runtime(const RuntimeSystem& system, const SearchContext& context,
                                              const ChannelEntry& channel, RegistryRoot root,
                                              std::string& too_old) {
  const auto registered = as_text(
      system.installed_value(root, std::string(kClientsKey) + std::string(channel.guid), kVersionValue));
  if (!registered || *registered == kNotAnInstall) return std::nullopt;
  const auto folder = as_text(
      system.installed_value(root, std::string(kClientStateKey) + std::string(channel.guid), kFolderValue));
  if (!folder) return std::nullopt;
  // The folder is named after the version it holds; that is the version loaded.
  std::string version = last_component(*folder);
  // A folder not named like a version falls back to the registered one, which must then parse as
  // well.
  if (!parse_runtime_version(version)) version = *registered;
  const auto parts = parse_runtime_version(version);
  if (!parts) return std::nullopt;
  if (older_than_minimum(*parts)) {
    // Kept only for the error text of find_runtime. The search continues, and a later outdated
    // install overwrites this one.
    too_old = version;
    return std::nullopt;
  }
  std::string library = client_library_in(context, *folder);
  // A registration can outlive its files or lack this architecture; returning nothing lets the
  // search move on.
  if (!system.file_exists(library)) return std::nullopt;
  return FoundRuntime{std::move(library), std::move(version), RuntimeKind::installed, channel.channel};
}

// The channels to search, in order: an invalid entry of the list counts as the stable channel.
std::vector<ChannelEntry> channels_to_search(const RuntimeSystem& system, const SearchContext& context) {
  auto kind = override_text(system, context, kChannelSearchKind);
  // The older name is read only when the newer one yields no text. A newer value that is not a
  // number still counts as set and leaves the default order.
  if (!kind) kind = override_text(system, context, kReleaseChannelPreference);
  const bool least_stable_first = kind && parse_number(*kind) == 1U;

  std::array<bool, kChannels.size()> wanted{};
  if (const auto list = override_text(system, context, kReleaseChannels)) {
    std::string_view rest = *list;
    while (true) {
      const auto comma = rest.find(',');
      const auto number = parse_number(rest.substr(0, comma));
      // The numbers are Channel values. "3,1" marks canary and beta, "2,x" marks dev and, through
      // the invalid entry, stable.
      wanted[number && *number < kChannels.size() ? *number : 0] = true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else {
    wanted.fill(true);
  }
  std::vector<ChannelEntry> order;
  // Walking the table rather than the list drops duplicates and ignores the order in which
  // channels were listed: "3,1" still gives beta, then canary, unless the search kind reverses it.
  for (const ChannelEntry& entry : kChannels)
    if (wanted[static_cast<std::size_t>(entry.channel)]) order.push_back(entry);
  if (least_stable_first) std::ranges::reverse(order);
  return order;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> parse_runtime_version(std::string_view text) {
  std::vector<std::uint32_t> parts;
  while (true) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    // Checked before parse_number, which would trim blanks and so accept "120. 0.1.2".
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return web::is_ascii_digit(c); }))
      return std::nullopt;
    const auto number = parse_number(part);
    if (!number) return std::nullopt;
    parts.push_back(*number);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts.size() != 4) return std::nullopt;
  return parts;
}

std::string version_text(const FoundRuntime& runtime) {
  const std::string_view name = kChannels[static_cast<std::size_t>(runtime.channel)].name;
  if (runtime.kind == RuntimeKind::fixed || name.empty()) return runtime.version;
  return runtime.version + " " + std::string(name);
}

std::expected<FoundRuntime, SearchError> find_runtime(const RuntimeSystem& system,
                                                      const SearchContext& context,
                                                      std::optional<std::string_view> browser_folder) {
  // A browser folder, wherever it comes from, wins over every channel setting.
  if (auto folder = override_text(system, context, kBrowserFolder))
    return fixed_runtime(system, context, *folder);
  // The caller's folder comes second: a variable or policy overrides it. An empty one means no
  // folder was chosen.
  if (browser_folder && !browser_folder->empty()) return fixed_runtime(system, context, *browser_folder);

  std::string too_old;
  // The channel is the outer loop, so in the default order a stable install for the current user
  // is preferred to a machine-wide beta.
  for (const ChannelEntry& channel : channels_to_search(system, context)) {
    for (const RegistryRoot root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
      if (auto found = installed_runtime(system, context, channel, root, too_old)) return std::move(*found);
    }
  }
  // Reached only when no channel had a usable install, so an outdated one is named as the likelier
  // cause.
  if (!too_old.empty())
    return std::unexpected(SearchError{SearchFailure::not_found, "the installed WebView2 Runtime " + too_old +
                                                                     " is older than " +
                                                                     std::string(kMinimumRuntimeVersion)});
  return std::unexpected(SearchError{SearchFailure::not_found, "no installed WebView2 Runtime was found"});
}

// The two overrides act differently: the folder replaces the caller's, whereas the arguments are
// added after the caller's, separated by a space. The caller's own folder is passed on as given,
// without being resolved against the executable's folder.
CreationSettings creation_settings(const RuntimeSystem& system, const SearchContext& context,
                                   std::string user_data_folder, std::string browser_arguments) {
  if (auto folder = override_text(system, context, kUserDataFolder))
    user_data_folder = resolved(context, *folder);
  if (auto extra = override_text(system, context, kBrowserArguments)) {
    if (!browser_arguments.empty()) browser_arguments += ' ';
    browser_arguments += *extra;
  }
  return {std::move(user_data_folder), std::move(browser_arguments)};
}

}  // namespace novra::webview2
