/*
 * Checks find_runtime, creation_settings and parse_runtime_version against an in-memory
 * RuntimeSystem, so a test decides each registry value, variable and file that the search can ask
 * it for. Each table case fills a fresh FakeSystem through its arrange function; one parameterized
 * test then searches with kContext and compares either the library path, version text and kind, or
 * the failure. The tests after the table cover what its cases can't vary: the caller's own browser
 * folder, an application identifier, the creation settings and version parsing.
 */
#include "platform/win32/webview2/runtime_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <tuple>

#include "tests/support/param_names.h"

namespace novra::webview2 {
namespace {

constexpr std::string_view kStable = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::string_view kBeta = "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr std::string_view kDev = "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
constexpr std::string_view kCanary = "{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
constexpr auto kMachine = RegistryRoot::local_machine;
constexpr auto kUser = RegistryRoot::current_user;

using ValueKey = std::tuple<RegistryRoot, std::string, std::string>;

// The registry, the environment and the files as the search sees them.
class FakeSystem final : public RuntimeSystem {
 public:
  // Installed values and policies live in separate maps, so a value stored as one is never found
  // through the query for the other.
  std::map<ValueKey, RegistryValue> installed;
  std::map<ValueKey, RegistryValue> policies;
  // The transparent comparator lets a string_view be looked up without first building a string.
  std::map<std::string, std::string, std::less<>> variables;
  std::set<std::string, std::less<>> files;
  // Keyed by library path. install adds nothing here, so product_version answers nullopt for an
  // installed channel and its expected version has to come from the registration.
  std::map<std::string, std::string, std::less<>> versions;

  // A channel registered as its installer does, with its client library in place.
  void install(RegistryRoot root, std::string_view guid, const std::string& version,
               const std::string& base) {
    // The version is the last folder: kMachineBase with 143.0.3650.58 gives
    // "...\EdgeWebView\Application\143.0.3650.58".
    const std::string folder = base + "\\" + version;
    installed[{root, "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\" + std::string(guid), "pv"}] = version;
    installed[{root, "SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\" + std::string(guid), "EBWebView"}] =
        folder;
    // The file entry is separate from the two registry values, so a case can remove either side
    // and leave the other standing.
    files.insert(library_in(folder));
  }
  // The policy's name ends the key, while value_name says whom it applies to: an executable name,
  // an application identifier or "*". A second call with the same root, name and value_name
  // replaces the value.
  void policy(RegistryRoot root, std::string_view name, std::string value_name, RegistryValue value) {
    policies[{root, "Software\\Policies\\Microsoft\\Edge\\WebView2\\" + std::string(name),
              std::move(value_name)}] = std::move(value);
  }
  // Writes no registry value, so the search can reach this runtime only when a variable, a policy
  // or the caller names its folder.
  void fixed_runtime(const std::string& folder, const std::string& version) {
    files.insert(library_in(folder));
    versions[library_in(folder)] = version;
  }
  static std::string library_in(const std::string& folder) {
    // The x64 part goes with kContext.architecture; change both together or the expected paths no
    // longer fit the context.
    return folder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  }

  std::optional<RegistryValue> installed_value(RegistryRoot root, std::string_view key,
                                               std::string_view name) const override {
    return find(installed, root, key, name);
  }
  std::optional<RegistryValue> policy_value(RegistryRoot root, std::string_view key,
                                            std::string_view name) const override {
    return find(policies, root, key, name);
  }
  std::optional<std::string> environment(std::string_view name) const override {
    if (auto found = variables.find(name); found != variables.end()) return found->second;
    return std::nullopt;
  }
  bool file_exists(std::string_view path) const override { return files.contains(path); }
  std::optional<std::string> product_version(std::string_view library) const override {
    if (auto found = versions.find(library); found != versions.end()) return found->second;
    return std::nullopt;
  }

 private:
  // Matches root, key and name exactly, letter case included, unlike the Windows registry. The
  // spelling in install and policy must therefore equal what the search asks for, or the value
  // seems absent. A missing value is nullopt, distinct from a stored empty string.
  static std::optional<RegistryValue> find(const std::map<ValueKey, RegistryValue>& values, RegistryRoot root,
                                           std::string_view key, std::string_view name) {
    if (auto found = values.find({root, std::string(key), std::string(name)}); found != values.end())
      return found->second;
    return std::nullopt;
  }
};

// Relative folders are resolved against executable_folder, and executable_name is the value name
// under which the cases store a program's own policy. With no application_id here, the test that
// needs one sets it on a copy.
const SearchContext kContext{.executable_folder = "C:\\Apps\\NOVRA Wallet",
                             .application_id = std::nullopt,
                             .executable_name = "novra-wallet.exe",
                             .architecture = "x64"};

// Each channel and root has its own base, so the library path in a result tells which registration
// won.
const std::string kMachineBase = "C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application";
const std::string kUserBase = "C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application";
const std::string kBetaBase = "C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application";
const std::string kDevBase = "C:\\Program Files (x86)\\Microsoft\\Edge Dev\\Application";
const std::string kCanaryBase = "C:\\Users\\u\\AppData\\Local\\Microsoft\\Edge SxS\\Application";

// Builds the expected path just as install does, from base and version through library_in.
std::string library(const std::string& base, const std::string& version) {
  return FakeSystem::library_in(base + "\\" + version);
}

// Stable for the machine and the user, and the three preview channels.
void every_channel(FakeSystem& system) {
  // Versions rise against the default search order: the machine's stable 143.0.3650.58 is the
  // oldest of the five and still the expected default, and the user's stable is newer at
  // 143.0.3650.80. A search that simply took the highest version would fail these cases.
  system.install(kMachine, kStable, "143.0.3650.58", kMachineBase);
  system.install(kUser, kStable, "143.0.3650.80", kUserBase);
  system.install(kMachine, kBeta, "144.0.3719.7", kBetaBase);
  system.install(kMachine, kDev, "145.0.3760.1", kDevBase);
  system.install(kUser, kCanary, "146.0.3790.0", kCanaryBase);
}

// The defaults let most cases stop after four values. A case with an empty library is judged by
// failure alone, so its version_text and kind are not compared; a case with a library ignores
// failure.
struct SearchCase {
  std::string name;
  std::function<void(FakeSystem&)> arrange;
  std::string library;  // empty: the search fails
  std::string version_text;
  RuntimeKind kind = RuntimeKind::installed;
  SearchFailure failure = SearchFailure::not_found;
};

// GoogleTest's failure messages and the test list show a case by its name, not by its bytes.
void PrintTo(const SearchCase& search, std::ostream* out) {
  *out << search.name;
}

// Initialized at start-up from the base strings above and copied into the table below. Within one
// source file such initialization follows the order of definition, so these must stay between the
// two.
const std::string kMachineStable = library(kMachineBase, "143.0.3650.58");
const std::string kCanary146 = library(kCanaryBase, "146.0.3790.0");
const std::string kBeta144 = library(kBetaBase, "144.0.3719.7");

const std::vector<SearchCase> kSearchCases = {
    {"nothing registered", [](FakeSystem&) {}, "", ""},
    {"per-machine stable", [](FakeSystem& s) { s.install(kMachine, kStable, "143.0.3650.58", kMachineBase); },
     kMachineStable, "143.0.3650.58"},
    {"per-user stable", [](FakeSystem& s) { s.install(kUser, kStable, "143.0.3650.80", kUserBase); },
     library(kUserBase, "143.0.3650.80"), "143.0.3650.80"},
    {"the machine's registration before the user's", every_channel, kMachineStable, "143.0.3650.58"},
    {"a version of 0.0.0.0 is no install",
     [](FakeSystem& s) {
       s.install(kMachine, kStable, "143.0.3650.58", kMachineBase);
       // Only the version is overwritten; the folder value and the library file stay, so the
       // version alone must rule the registration out.
       s.installed[{kMachine, "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\" + std::string(kStable), "pv"}] =
           std::string("0.0.0.0");
     },
     "", ""},
    {"a registration whose client library is gone",
     [](FakeSystem& s) {
       s.install(kMachine, kStable, "143.0.3650.58", kMachineBase);
       // Both registry values remain, which shows that a registration counts only while its
       // library exists.
       s.files.clear();
     },
     "", ""},
    {"a runtime older than the minimum is passed over for a preview channel",
     [](FakeSystem& s) {
       // 109.0.1518.140 is below the minimum, which the cases below pin down: 122.0.2365.45 fails
       // and 122.0.2365.46 is accepted. Being too old doesn't end the search; it goes on to Beta.
       s.install(kMachine, kStable, "109.0.1518.140", kMachineBase);
       s.install(kMachine, kBeta, "144.0.3719.7", kBetaBase);
     },
     kBeta144, "144.0.3719.7 Beta"},
    {"only a runtime older than the minimum",
     [](FakeSystem& s) { s.install(kUser, kStable, "122.0.2365.45", kUserBase); }, "", ""},
    {"the minimum itself", [](FakeSystem& s) { s.install(kUser, kStable, "122.0.2365.46", kUserBase); },
     library(kUserBase, "122.0.2365.46"), "122.0.2365.46"},
    {"preview channels when stable is missing",
     [](FakeSystem& s) {
       // Dev is expected although Canary is newer: the channel order decides, not the version.
       s.install(kMachine, kDev, "145.0.3760.1", kDevBase);
       s.install(kUser, kCanary, "146.0.3790.0", kCanaryBase);
     },
     library(kDevBase, "145.0.3760.1"), "145.0.3760.1 Dev"},
    {"search kind variable reverses the order",
     [](FakeSystem& s) {
       every_channel(s);
       s.variables["WEBVIEW2_CHANNEL_SEARCH_KIND"] = "1";
     },
     kCanary146, "146.0.3790.0 Canary"},
    {"search kind 0 keeps the order",
     [](FakeSystem& s) {
       every_channel(s);
       // Being set is enough for this variable to win: its 0 holds against the older variable's 1,
       // which alone would reverse the order.
       s.variables["WEBVIEW2_CHANNEL_SEARCH_KIND"] = "0";
       s.variables["WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = "1";
     },
     kMachineStable, "143.0.3650.58"},
    {"the older preference variable reverses the order",
     [](FakeSystem& s) {
       every_channel(s);
       s.variables["WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = "1";
     },
     kCanary146, "146.0.3790.0 Canary"},
    {"search kind policy for this program",
     [](FakeSystem& s) {
       every_channel(s);
       // This policy is stored as a 32-bit number, whereas the release channels policies below are
       // strings.
       s.policy(kUser, "ChannelSearchKind", "novra-wallet.exe", std::uint32_t{1});
     },
     kCanary146, "146.0.3790.0 Canary"},
    {"release channels variable restricts the search",
     [](FakeSystem& s) {
       every_channel(s);
       // As the expected results show, 1 selects Beta, 2 Dev and 3 Canary.
       s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "1";
     },
     kBeta144, "144.0.3719.7 Beta"},
    {"release channels in the search kind's order",
     [](FakeSystem& s) {
       every_channel(s);
       // The spaces must be tolerated, and the list's own order doesn't matter: of Beta and Dev,
       // the reversed search reaches Dev first.
       s.variables["WEBVIEW2_RELEASE_CHANNELS"] = " 1, 2 ";
       s.variables["WEBVIEW2_CHANNEL_SEARCH_KIND"] = "1";
     },
     library(kDevBase, "145.0.3760.1"), "145.0.3760.1 Dev"},
    {"an invalid release channel counts as stable",
     [](FakeSystem& s) {
       every_channel(s);
       // Neither "beta" nor 7 names a channel, yet the result is stable rather than a failed
       // search or an unrestricted one.
       s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "beta,7";
     },
     kMachineStable, "143.0.3650.58"},
    {"release channels naming none that is installed",
     [](FakeSystem& s) {
       s.install(kMachine, kStable, "143.0.3650.58", kMachineBase);
       // Only Canary is allowed and it is absent; the installed stable runtime must not step in.
       s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "3";
     },
     "", ""},
    {"release channels policy for every program",
     [](FakeSystem& s) {
       every_channel(s);
       s.policy(kMachine, "ReleaseChannels", "*", std::string("1"));
     },
     kBeta144, "144.0.3719.7 Beta"},
    {"the variable before the policy",
     [](FakeSystem& s) {
       every_channel(s);
       s.policy(kMachine, "ReleaseChannels", "novra-wallet.exe", std::string("1"));
       s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "3";
     },
     kCanary146, "146.0.3790.0 Canary"},
    {"the machine's policy before the user's",
     [](FakeSystem& s) {
       every_channel(s);
       s.policy(kUser, "ReleaseChannels", "novra-wallet.exe", std::string("3"));
       // The root outranks the closeness of the match: the machine's "*" beats the user's value
       // for this very program, so Beta wins over Canary.
       s.policy(kMachine, "ReleaseChannels", "*", std::string("1"));
     },
     kBeta144, "144.0.3719.7 Beta"},
    {"the program's own value before \"*\"",
     [](FakeSystem& s) {
       every_channel(s);
       s.policy(kMachine, "ReleaseChannels", "*", std::string("3"));
       // Within one root the order is the other way round: the program's name beats "*", so 2
       // (Dev) holds rather than 3 (Canary).
       s.policy(kMachine, "ReleaseChannels", "novra-wallet.exe", std::string("2"));
     },
     library(kDevBase, "145.0.3760.1"), "145.0.3760.1 Dev"},
    {"browser folder variable: a fixed runtime, whatever is installed",
     [](FakeSystem& s) {
       every_channel(s);
       s.fixed_runtime("D:\\Runtime", "142.0.3595.94");
       s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Runtime";
       // A channel restriction is set as well, to show that the named folder also overrides that.
       s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "1";
     },
     FakeSystem::library_in("D:\\Runtime"), "142.0.3595.94", RuntimeKind::fixed},
    {"a relative browser folder is under the program's folder",
     [](FakeSystem& s) {
       s.fixed_runtime("C:\\Apps\\NOVRA Wallet\\runtime", "142.0.3595.94");
       s.policy(kUser, "BrowserExecutableFolder", "novra-wallet.exe", std::string("runtime"));
     },
     FakeSystem::library_in("C:\\Apps\\NOVRA Wallet\\runtime"), "142.0.3595.94", RuntimeKind::fixed},
    {"a browser folder without the client library",
     [](FakeSystem& s) {
       every_channel(s);
       // All channels are installed, yet the search fails: a named folder is never abandoned for
       // an installed runtime.
       s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Empty";
     },
     "", ""},
    {"a browser folder whose library names no version",
     [](FakeSystem& s) {
       // The file is added by hand because fixed_runtime would also record a version, and here
       // product_version has to answer nullopt.
       s.files.insert(FakeSystem::library_in("D:\\Runtime"));
       s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Runtime";
     },
     "", ""},
    {"a browser folder inside Microsoft Edge",
     [](FakeSystem& s) {
       s.fixed_runtime("C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\143.0.3650.58",
                       "143.0.3650.58");
       // The variable says EDGE where the file is stored under Edge, and file_exists heeds case. A
       // missing library gives not_found, so the expected not_supported has to come from a check
       // of the folder's path that ignores case.
       s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] =
           "C:\\Program Files (x86)\\Microsoft\\EDGE\\Application\\143.0.3650.58";
     },
     "", "", RuntimeKind::installed, SearchFailure::not_supported},
};

// Adds no state; it only binds the parameter type for TEST_P.
class RuntimeSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(RuntimeSearchTest, FindsTheRuntimeMicrosoftsLoaderWould) {
  const SearchCase& search = GetParam();
  FakeSystem system;
  search.arrange(system);
  const auto found = find_runtime(system, kContext);
  if (search.library.empty()) {
    // GoogleTest evaluates the streamed message only when the assertion fails, that is, when found
    // does hold a runtime to name. The ASSERT_TRUE below relies on the same for error().
    ASSERT_FALSE(found) << found->client_library;
    EXPECT_EQ(found.error().failure, search.failure) << found.error().reason;
    EXPECT_FALSE(found.error().reason.empty());
    return;
  }
  ASSERT_TRUE(found) << found.error().reason;
  EXPECT_EQ(found->client_library, search.library);
  EXPECT_EQ(version_text(*found), search.version_text);
  EXPECT_EQ(found->kind, search.kind);
}

INSTANTIATE_TEST_SUITE_P(States, RuntimeSearchTest, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) {
                           // GoogleTest accepts only unique names of letters, digits and
                           // underscores, so two cases whose names convert to the same text can't
                           // stand in one table.
                           return test_support::param_name(info.param.name);
                         });

TEST(RuntimeSearch, TheCallersBrowserFolderGivesWayToTheOverrides) {
  FakeSystem system;
  system.fixed_runtime("D:\\Mine", "140.0.3485.54");
  system.fixed_runtime("D:\\Theirs", "142.0.3595.94");
  EXPECT_EQ(find_runtime(system, kContext, "D:\\Mine")->client_library, FakeSystem::library_in("D:\\Mine"));
  // The same call now yields the other folder: the caller's argument counts only while no override
  // is set.
  system.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Theirs";
  EXPECT_EQ(find_runtime(system, kContext, "D:\\Mine")->client_library, FakeSystem::library_in("D:\\Theirs"));
}

TEST(RuntimeSearch, AnApplicationIdentifierComesBeforeTheExecutableName) {
  FakeSystem system;
  every_channel(system);
  system.policy(kMachine, "ReleaseChannels", "novra-wallet.exe", std::string("3"));
  // Both values are in the same root, so only the value name can decide: the identifier's 1 gives
  // Beta, the executable's 3 would give Canary.
  system.policy(kMachine, "ReleaseChannels", "NOVRA.Wallet", std::string("1"));
  SearchContext context = kContext;
  context.application_id = "NOVRA.Wallet";
  EXPECT_EQ(find_runtime(system, context)->client_library, kBeta144);
}

TEST(RuntimeSearch, CreationSettingsTakeTheOverrides) {
  FakeSystem system;
  const std::string own = "C:\\Users\\u\\AppData\\Local\\com.novra.wallet";
  EXPECT_EQ(creation_settings(system, kContext, own, "--a").user_data_folder, own);
  EXPECT_EQ(creation_settings(system, kContext, own, "--a").browser_arguments, "--a");

  // A user-data folder may not be set for every program at once.
  system.policy(kMachine, "UserDataFolder", "*", std::string("D:\\Everyone"));
  // The "*" value is passed over and the caller's folder stays. It remains stored below, where the
  // user's policy for this program still takes effect.
  EXPECT_EQ(creation_settings(system, kContext, own, "").user_data_folder, own);
  system.policy(kUser, "UserDataFolder", "novra-wallet.exe", std::string("profile"));
  EXPECT_EQ(creation_settings(system, kContext, own, "").user_data_folder, "C:\\Apps\\NOVRA Wallet\\profile");
  system.variables["WEBVIEW2_USER_DATA_FOLDER"] = "D:\\Data";
  EXPECT_EQ(creation_settings(system, kContext, own, "").user_data_folder, "D:\\Data");

  // A policy's arguments are appended to the caller's with a space between, not put in their
  // place.
  system.policy(kMachine, "AdditionalBrowserArguments", "*", std::string("--lang=de"));
  EXPECT_EQ(creation_settings(system, kContext, own, "--a --b").browser_arguments, "--a --b --lang=de");
  // The policy's --lang=de is still stored but no longer appears: the variable replaces the
  // policy's arguments instead of joining them.
  system.variables["WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"] = "--c";
  EXPECT_EQ(creation_settings(system, kContext, own, "").browser_arguments, "--c");
}

TEST(RuntimeSearch, VersionsHaveFourNumericParts) {
  // Four parts exactly, digits only, each fitting 32 bits: 99999999999 exceeds 4294967295 and is
  // refused. Text with a channel name, as version_text writes it for previews, doesn't parse
  // either.
  EXPECT_EQ(parse_runtime_version("143.0.3650.58"), (std::vector<std::uint32_t>{143, 0, 3650, 58}));
  for (const std::string_view bad : {"", "143.0.3650", "143.0.3650.58.1", "143..3650.58", "143.0.3650.5a",
                                     "-1.0.0.0", "143.0.3650.58 Beta", "99999999999.0.0.0"})
    EXPECT_FALSE(parse_runtime_version(bad)) << bad;
}

}  // namespace
}  // namespace novra::webview2
