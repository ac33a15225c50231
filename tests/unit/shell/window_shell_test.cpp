#include "shell/window_shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "context/config.h"
#include "context/main_window.h"
#include "context/window_config_json.h"
#include "shell/context_adapter.h"
#include "tests/support/fake_platform.h"
#include "tests/support/window_record.h"

namespace novra::shell {
namespace {

using platform::FakePlatform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fresh folder per test, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp overwrites the XXXXXX in place with a unique suffix, so it needs a writable string
    // and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "novra-setup-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The program's main window as set-up gets it.
WindowSetup main_window() {
  // The third member is left empty here; tests adjust the returned value when they need a
  // different window.
  return WindowSetup{context::build_main_window_config(), context::kWalletServiceAddress, std::nullopt};
}

// Two pixels by one at four bytes each make the 8 values. They have static storage, so the view in
// config stays valid and a test can compare addresses.
constexpr std::array<std::uint8_t, 8> kIconPixels = {1, 2, 3, 4, 5, 6, 7, 8};

class WindowShellTest : public ::testing::Test {
 protected:
  WindowShellTest() {
    // Only the path is set. The folders below it don't exist yet, so a test can tell whether the
    // shell created them.
    platform.local_data = folder.path() / "home" / ".local" / "share";
    config.identifier = "com.novra.wallet";
    config.windows = {main_window()};
    config.window_icon = platform::IconPixels{.width = 2, .height = 1, .rgba = kIconPixels};
  }

  BridgeHooks recording_bridge() {
    return {
        .set_up_groups = [this]() -> std::expected<void, Error> {
          platform.log.emplace_back("set_up_groups");
          if (group_failure) return std::unexpected(*group_failure);
          return {};
        },
        .web_view_bridge =
            [](const WindowSetup&) {
              std::vector<platform::SchemeRegistration> schemes;
              schemes.push_back({"novra", [](const HttpRequest&) { return HttpResponse{}; }});
              schemes.push_back({"ipc", [](const HttpRequest&) { return HttpResponse{}; }});
              return WebViewBridge{.schemes = std::move(schemes),
                                   .scripts = {"page-script-1", "page-script-2"},
                                   .on_message = [](platform::WebView&, const platform::PageMessage&) {}};
            },
    };
  }

  // Tests that need other settings change config before calling this. The odd arguments are there
  // to be found again through arguments().
  WindowShell make_shell() {
    return WindowShell(platform, ShellBuilder{.invoke_key = "k", .bridge_script = "bridge-start-up-script"},
                       config, recording_bridge(), {"--ignored", "argument"});
  }

  // Must end in the same identifier the constructor puts in config, as that is how the shell names
  // its default folder.
  std::filesystem::path data_folder() const { return platform.local_data / "com.novra.wallet"; }

  TemporaryFolder folder;
  FakePlatform platform;
  ShellConfig config;
  std::optional<Error> group_failure;
};

TEST_F(WindowShellTest, SetUpMakesTheEventLoopThenTheGroups) {
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  EXPECT_THAT(platform.log, ElementsAre("create_event_loop", "engine_version", "set_up_groups"));
  EXPECT_TRUE(shell.runtime_installed());
  EXPECT_THAT(shell.arguments(), ElementsAre("--ignored", "argument"));
}

TEST_F(WindowShellTest, SetUpFailuresComeBackAsErrors) {
  platform.event_loop_failure = Error{"no display"};
  auto without_loop = make_shell();
  auto failed = without_loop.set_up();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no display");

  // Has to be cleared, or the second shell would stop at the event loop again and never reach its
  // groups.
  platform.event_loop_failure.reset();
  group_failure = Error{"group refused its settings"};
  auto with_bad_group = make_shell();
  failed = with_bad_group.set_up();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "group refused its settings");
}

TEST_F(WindowShellTest, ReadyCreatesWindowThenWebViewAndNavigatesToFirstAddress) {
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  platform.log.clear();
  ASSERT_TRUE(shell.create_windows());

  EXPECT_THAT(platform.log, ElementsAre("create_window main", "create_web_view main",
                                        "navigate main http://localhost:8081/"));
  const auto& window = platform.windows.at(0)->params();
  EXPECT_EQ(window_members(window), window_members(main_window()));
  ASSERT_TRUE(window.icon);
  EXPECT_EQ(window.icon->rgba.data(), kIconPixels.data());  // the constant pixels, not a copy

  const auto& web_view = platform.web_views.at(0);
  EXPECT_EQ(web_view.engine.data_folder, data_folder());
  EXPECT_TRUE(std::filesystem::is_directory(data_folder()));
  EXPECT_EQ(web_view.engine.browser_arguments,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");
  EXPECT_EQ(web_view.engine.target_runtime_version, "143.0.3650.58");
  EXPECT_FALSE(web_view.engine.proxy_url);
  EXPECT_THAT(web_view.startup_scripts,
              ElementsAre("bridge-start-up-script", "page-script-1", "page-script-2"));
  ASSERT_EQ(web_view.schemes.size(), 2u);
  EXPECT_EQ(web_view.schemes[0].scheme, "novra");
  EXPECT_EQ(web_view.schemes[1].scheme, "ipc");
  EXPECT_TRUE(web_view.on_message);
  // What the window may show: the wallet's origin, of the address it first opens.
  EXPECT_EQ(web_view.origins.wallet, "http://localhost:8081");
  EXPECT_FALSE(web_view.origins.own_origins.empty());
}

TEST_F(WindowShellTest, WindowsAreCreatedInOrderAndOnlyWhenAsked) {
  auto second = main_window();
  second.label = "second";
  second.first_address = "novra://localhost/";
  auto skipped = main_window();
  skipped.label = "skipped";
  // Placed between two windows that are created, so that skipping one must not end the whole run.
  skipped.create = false;
  config.windows = {main_window(), skipped, second};
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  platform.log.clear();
  ASSERT_TRUE(shell.create_windows());
  EXPECT_THAT(platform.log, ElementsAre("create_window main", "create_web_view main",
                                        "navigate main http://localhost:8081/", "create_window second",
                                        "create_web_view second", "navigate second novra://localhost/"));
}

TEST_F(WindowShellTest, ExistingDataFolderIsReusedUnchanged) {
  // Plays the part of an earlier run that left its data behind.
  std::filesystem::create_directories(data_folder());
  { std::ofstream(data_folder() / "Cookies") << "kept"; }
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  ASSERT_TRUE(shell.create_windows());
  std::ifstream cookies(data_folder() / "Cookies");
  std::string content;
  cookies >> content;
  EXPECT_EQ(content, "kept");
}

TEST_F(WindowShellTest, WindowsOwnDataDirectoryWins) {
  // Neither this folder nor its parent exists yet, so both have to be created.
  config.windows[0].data_directory = folder.path() / "own" / "profile";
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  ASSERT_TRUE(shell.create_windows());
  EXPECT_EQ(platform.web_views.at(0).engine.data_folder, folder.path() / "own" / "profile");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "own" / "profile"));
  // The default folder must not be made alongside, even as an empty one.
  EXPECT_FALSE(std::filesystem::exists(data_folder()));
}

TEST_F(WindowShellTest, UncreatableDataFolderFailsBeforeTheWebView) {
  // A file where a parent folder should be.
  std::filesystem::create_directories(folder.path() / "home" / ".local");
  { std::ofstream(folder.path() / "home" / ".local" / "share") << "not a folder"; }
  auto shell = make_shell();
  // Still succeeds, because the data folder isn't touched until windows are created.
  ASSERT_TRUE(shell.set_up());
  auto created = shell.create_windows();
  ASSERT_FALSE(created);
  EXPECT_THAT(created.error().message, HasSubstr("cannot create folder"));
  EXPECT_THAT(created.error().message, HasSubstr("com.novra.wallet"));
  // The folder error is returned as it is: no web view is started, and the runtime dialog isn't
  // shown for it.
  EXPECT_TRUE(platform.web_views.empty());
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(WindowShellTest, MissingRuntimeShowsTheDialogOnceAfterMakingTheFolder) {
  platform.installed_engine.reset();
  bool folder_existed_during_dialog = false;
  // Looks at the disk while the dialog is up. A check after create_windows could not tell whether
  // the folder came before or after it.
  platform.on_dialog = [&](const platform::ErrorDialog&) {
    folder_existed_during_dialog = std::filesystem::is_directory(data_folder());
  };
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  // A missing runtime doesn't fail set-up; it is only remembered, and creating a web view is what
  // fails.
  EXPECT_FALSE(shell.runtime_installed());

  auto created = shell.create_windows();
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message,
            "runtime error: Could not find the webview runtime, make sure it is installed");
  EXPECT_TRUE(folder_existed_during_dialog);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].title, "Error");
  EXPECT_TRUE(platform.web_views.empty());
  // The engine is asked once, when the loop is made; the flag is what web views read.
  EXPECT_EQ(std::ranges::count(platform.log, std::string("engine_version")), 1);
}

TEST_F(WindowShellTest, MissingRuntimeIsAFatalStopWithTheExactText) {
  platform.installed_engine.reset();
  // The block runs in a child process, so its exit doesn't end the test run. If set_up failed, the
  // block would finish without dying and the test would fail.
  EXPECT_DEATH(
      {
        auto shell = make_shell();
        if (shell.set_up()) shell.run_event_loop();
      },
      "Failed to setup app: runtime error: Could not find the webview runtime, make sure it is installed\n");
}

TEST_F(WindowShellTest, WindowThatCannotBeMadeIsAFatalStop) {
  // The runtime is installed here and the web view itself fails, yet the error takes the same
  // route and gets the same prefix.
  platform.web_view_failure = Error{"engine refused the environment"};
  EXPECT_DEATH(
      {
        auto shell = make_shell();
        if (shell.set_up()) shell.run_event_loop();
      },
      "Failed to setup app: engine refused the environment\n");
}

TEST_F(WindowShellTest, EventLoopOffTheMainThreadIsAFatalStop) {
  // Unlike the other start-up failures, this one stops the program inside set_up instead of
  // returning an error.
  platform.main_thread = false;
  EXPECT_DEATH(
      {
        auto shell = make_shell();
        (void)shell.set_up();
      },
      "outside the main thread");
}

TEST_F(WindowShellTest, ClosingTheLastWindowEndsTheLoopWithZero) {
  auto second = main_window();
  second.label = "second";
  config.windows.push_back(second);
  platform.after_ready = {
      [&] { platform.window("main")->close(); },
      [&] { EXPECT_FALSE(platform.exit_code) << "one window is still open"; },
      [&] { platform.window("second")->close(); },
  };
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  EXPECT_EQ(shell.run_event_loop(), 0);
  EXPECT_EQ(std::ranges::count(platform.log, std::string("exit 0")), 1);
  // The end is bounded from the moment the last window closes, before the loop is asked to end.
  const auto bounded = std::ranges::find(platform.log, std::string("end within 4000 ms with 0"));
  ASSERT_NE(bounded, platform.log.end());
  EXPECT_LT(bounded, std::ranges::find(platform.log, std::string("exit 0")));
}

TEST_F(WindowShellTest, StartOnAProfileInUseHandsOverAndEndsWithZero) {
  // Answers the claim as if a running program owned the profile and had taken over this start.
  platform.profile_claim = platform::ProfileClaim::handed_over;
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  EXPECT_EQ(shell.run_event_loop(), 0);
  // The claim is made with the full data folder, and before any window exists.
  EXPECT_THAT(platform.claimed_profiles, ElementsAre(data_folder()));
  EXPECT_TRUE(platform.windows.empty());
  EXPECT_TRUE(platform.web_views.empty());
}

TEST_F(WindowShellTest, LaterStartPresentsTheFirstWindowStillOpen) {
  auto second = main_window();
  second.label = "second";
  config.windows.push_back(second);
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  ASSERT_TRUE(shell.create_windows());
  ASSERT_EQ(platform.claimed_profiles.size(), 2u);
  ASSERT_TRUE(platform.second_start);
  EXPECT_TRUE(platform.second_start({.activation_token = "token-1"}));
  platform.window("main")->close();
  EXPECT_TRUE(platform.second_start({.activation_token = ""}));
  EXPECT_THAT(platform.window("main")->presented, ElementsAre("token-1"));
  EXPECT_THAT(platform.window("second")->presented, ElementsAre(""));
  // Once the last window has closed the program is ending: it takes no start over.
  platform.window("second")->close();
  EXPECT_FALSE(platform.second_start({.activation_token = "token-2"}));
}

TEST_F(WindowShellTest, WindowLabelsAreCheckedBeforeAnyWindowIsMade) {
  config.windows = {main_window()};
  // The space is the one character outside the permitted set.
  config.windows[0].label = "bad label";
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  auto created = shell.create_windows();
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message,
            "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.");
  EXPECT_TRUE(platform.windows.empty());
}

TEST_F(WindowShellTest, SecondWindowWithTheSameLabelIsRefused) {
  config.windows = {main_window(), main_window()};
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  auto created = shell.create_windows();
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message, "a window with label `main` already exists");
  // The first window stays: the duplicate is noticed when its turn comes, after "main" has been
  // made.
  EXPECT_EQ(platform.windows.size(), 1u);
}

// Every window member a platform can honour reaches it as the record has it.
TEST_F(WindowShellTest, EveryWindowMemberOfTheRecordReachesThePlatform) {
  // Each record names a few members and leaves the rest to the parser's defaults, so defaults are
  // compared as well.
  const char* const records[] = {
      R"({})",
      R"({"x": -40, "y": 25.5, "maxWidth": 1600, "maxHeight": 900, "minWidth": 300})",
      R"({"visible": false, "decorations": false, "focus": false, "focusable": false})",
      R"({"fullscreen": true, "alwaysOnTop": true, "dragDropEnabled": false, "skipTaskbar": true})",
      R"({"maximized": true, "center": true, "resizable": false, "closable": false, "alwaysOnBottom": true,
          "visibleOnAllWorkspaces": true, "title": "Second", "width": 640, "height": 480})",
  };
  std::vector<context::WindowConfig> expected;
  config.windows.clear();
  for (const char* text : records) {
    auto record = context::parse_window_config(text);
    ASSERT_TRUE(record) << text << ": " << record.error().message;
    // Gives w0, w1 and so on from the number of records kept so far. Labels must differ, or the
    // shell would refuse the second window.
    record->label = "w" + std::to_string(expected.size());
    auto setup = window_setup_from(*record, context::BuildConfig{});
    ASSERT_TRUE(setup) << text;
    config.windows.push_back(std::move(*setup));
    expected.push_back(std::move(*record));
  }
  // The program's own window, with its sizes, minimum and centring.
  auto main_setup = window_setup_from(context::build_config().app.windows.at(0), context::BuildConfig{});
  ASSERT_TRUE(main_setup);
  // Copied and not moved, because the next line needs the same value for the expected list.
  config.windows.push_back(*main_setup);
  expected.push_back(*main_setup);

  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  ASSERT_TRUE(shell.create_windows());
  // Stops on a wrong count, since the loop indexes both lists by the same position.
  ASSERT_EQ(platform.windows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(window_members(platform.windows[i]->params()), window_members(expected[i]))
        << (i < std::size(records) ? records[i] : "the main window");
  }
}

TEST_F(WindowShellTest, FixedRuntimeFolderIsSetOnlyWhenConfigured) {
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  EXPECT_FALSE(platform.environment_variable("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"));

  FakePlatform fixed;
  fixed.local_data = platform.local_data;
  // A relative path, which is resolved against the folder of the executable; hence the
  // /opt/novra/bin prefix expected below.
  config.fixed_runtime_path = "runtime/engine";
  WindowShell fixed_shell(fixed, {}, config, recording_bridge(), {});
  ASSERT_TRUE(fixed_shell.set_up());
  EXPECT_EQ(fixed.environment_variable("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"),
            "/opt/novra/bin/runtime/engine");
  EXPECT_EQ(fixed.log.front(), "set_environment_variable WEBVIEW2_BROWSER_EXECUTABLE_FOLDER")
      << "the variable must be set before the engine is first asked";

  FakePlatform no_executable;
  // With no executable path there is nothing to resolve against, so the variable stays unset and
  // set-up carries on.
  no_executable.executable.reset();
  WindowShell unknown_path_shell(no_executable, {}, config, recording_bridge(), {});
  ASSERT_TRUE(unknown_path_shell.set_up());
  EXPECT_FALSE(no_executable.environment_variable("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"));
}

TEST_F(WindowShellTest, UsersOwnEngineFolderIsLeftAlone) {
  // No fixed path is configured in this test, so a value that is already present must come through
  // set-up as it was.
  platform.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "C:\\users\\own";
  auto shell = make_shell();
  ASSERT_TRUE(shell.set_up());
  EXPECT_EQ(platform.environment_variable("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), "C:\\users\\own");
  // Counting writes also catches a rewrite with the same value, which the comparison above would
  // miss.
  EXPECT_EQ(std::ranges::count(platform.log, std::string("set_environment_variable "
                                                         "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER")),
            0);
}

TEST_F(WindowShellTest, FailingToSetTheFixedRuntimeFolderIsAFatalStop) {
  config.fixed_runtime_path = "runtime";
  // Once a fixed path is configured, failing to apply it is fatal and not an error returned by
  // set_up.
  platform.environment_failure = Error{"environment is full"};
  EXPECT_DEATH(
      {
        auto shell = make_shell();
        (void)shell.set_up();
      },
      "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER failed: environment is full");
}

}  // namespace
}  // namespace novra::shell
