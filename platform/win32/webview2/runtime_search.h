#pragma once

// How the web engine's runtime is found, as Microsoft documents its loader: the environment
// variables first, then the policy values (machine, then user), then the installed
// registrations of the release channels (stable, then the preview channels; per channel the
// machine's registration, then the user's). Portable: the system is reached through
// RuntimeSystem only, so every decision here runs in unit tests over a table of states.
// Paths are Windows paths in UTF-8.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace novra::webview2 {

enum class RegistryRoot { local_machine, current_user };

// A registry value as the search reads it: text (REG_SZ) or a number (REG_DWORD).
using RegistryValue = std::variant<std::string, std::uint32_t>;

class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  // A value of the 32-bit registry view, where the runtime's installer registers it.
  virtual std::optional<RegistryValue> installed_value(RegistryRoot root, std::string_view key,
                                                       std::string_view name) const = 0;
  // A value of the policies key (native view).
  virtual std::optional<RegistryValue> policy_value(RegistryRoot root, std::string_view key,
                                                    std::string_view name) const = 0;
  // A process environment variable; an empty one counts as unset.
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  virtual bool file_exists(std::string_view path) const = 0;
  // The ProductVersion of a library's version resource (English, Unicode block).
  virtual std::optional<std::string> product_version(std::string_view library) const = 0;
};

// Who is asking: the policies are looked up by the program's application identifier (when it
// has one), then by its executable's file name, then under "*".
struct SearchContext {
  std::string executable_folder;  // without a trailing separator
  std::optional<std::string> application_id;
  std::string executable_name;  // "novra-wallet.exe"
  std::string architecture;     // "x64", "x86" or "arm64": the client library's folder
};

enum class Channel { stable, beta, dev, canary };
// How the runtime's own export is told where it comes from.
enum class RuntimeKind : int { installed = 0, fixed = 1 };

struct FoundRuntime {
  std::string client_library;  // full path of EmbeddedBrowserWebView.dll
  std::string version;         // four parts
  RuntimeKind kind = RuntimeKind::installed;
  Channel channel = Channel::stable;
};

// What the loader's version query reports: the version, with the channel's name after a
// blank for a preview channel ("144.0.3719.7 Beta").
std::string version_text(const FoundRuntime& runtime);

enum class SearchFailure {
  not_found,      // ERROR_FILE_NOT_FOUND: no usable runtime
  not_supported,  // ERROR_NOT_SUPPORTED: a browser folder inside a Microsoft Edge install
};
struct SearchError {
  SearchFailure failure;
  std::string reason;
};

// The oldest installed runtime the search accepts: the first whose request filters take the
// kinds of request source (ICoreWebView2_22), without which requests from frames in other
// processes and from workers escape interception. Microsoft's release notes for SDK 1.0.2365.46,
// which brought that interface, name this runtime as the one it requires.
inline constexpr std::string_view kMinimumRuntimeVersion = "122.0.2365.46";

// browser_folder: the caller's own choice (none: the installed runtime).
std::expected<FoundRuntime, SearchError> find_runtime(const RuntimeSystem& system,
                                                      const SearchContext& context,
                                                      std::optional<std::string_view> browser_folder = {});

// The user-data folder and the browser arguments the runtime gets, after the overrides: a
// folder from the variable or the policies replaces the caller's; arguments from them are
// appended to the caller's after a blank.
struct CreationSettings {
  std::string user_data_folder;
  std::string browser_arguments;
};
CreationSettings creation_settings(const RuntimeSystem& system, const SearchContext& context,
                                   std::string user_data_folder, std::string browser_arguments);

// The four numeric parts of a version text, or nothing when it is not one.
std::optional<std::vector<std::uint32_t>> parse_runtime_version(std::string_view text);

}  // namespace novra::webview2
