#pragma once

// What the window shell needs of the operating system and the web engine, and nothing more.
// The shell holds every decision; an implementation of these interfaces only translates
// between the engine's objects and the plain values below. No engine or toolkit type appears
// here, so the shell and its tests compile without a display.
//
// Threading: every call below is made on the thread that created the event loop (the main
// thread), and every callback the platform makes runs on that thread too.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/window_config.h"
#include "shell/http.h"
#include "shell/navigation_policy.h"
#include "web/error.h"

namespace novra::platform {

// ---- Event loop -------------------------------------------------------------------------

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Runs the loop on the calling thread until exit() is called, and returns the code given
  // to exit(). on_ready runs once, from inside the loop, as soon as the loop is running.
  virtual int run(std::function<void()> on_ready) = 0;

  // Asks the running loop to stop; run() then returns code. Safe to call from a callback.
  virtual void exit(int code) = 0;
};

// ---- Windows ----------------------------------------------------------------------------

// Constant pixel data, 4 bytes per pixel (red, green, blue, alpha), rows from the top. The
// pixels are borrowed: they must outlive the window (they are constant data of the program).
struct IconPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

// One window as the shell wants it: its record (sizes and positions in logical pixels, the
// size being the inner area's), with the default icon and the close notification beside it.
// The platform honours every member its system has an equivalent for and ignores the others
// (the members for the web view are the shell's, read when it creates the web view). A window
// with both x and y is placed there; without them, `center` centres it.
struct WindowSpec : context::WindowConfig {
  std::optional<IconPixels> icon;
  // Called once when the user has closed the window (it is gone from the screen). The
  // Window object stays valid but inert; the shell must not destroy it from inside this call.
  std::function<void()> on_closed;
};

// Web-view settings, applied once in the order of the members. A member the engine has no
// equivalent for is skipped by the implementation.
struct WebViewSettings {
  bool status_bar = false;
  bool default_context_menus = true;
  bool zoom_control = false;  // page zoom by Ctrl+wheel and Ctrl+plus/minus/0
  bool developer_tools = false;
  bool scripts = true;
  std::optional<std::string> user_agent;  // absent keeps the engine's own
  // (browser accelerator keys are left as the engine has them)
  bool general_autofill = true;
  bool pinch_zoom = false;
  bool swipe_navigation = false;
  bool non_client_region_support = true;
  // Media may start playing without a user gesture. On a Chromium engine this also travels
  // in EngineOptions::browser_arguments; other engines apply it as a setting.
  bool autoplay_without_user_gesture = true;
};

// The web engine's per-data-folder environment. Two web views with the same data folder
// share one environment (the first one's options win).
struct EngineOptions {
  std::filesystem::path data_folder;     // exists when the web view is created
  std::string browser_arguments;         // Chromium engines only; the others use settings
  std::optional<std::string> proxy_url;  // absent: the system's own proxy settings
  std::string target_runtime_version;    // engines that take a compatibility hint only
};

// The engine hands over a request to a registered scheme; the handler answers it at once.
// The request is the handler's to keep (a bridge call holds on to its headers).
using SchemeHandler = std::function<shell::HttpResponse(shell::HttpRequest)>;

struct SchemeRegistration {
  std::string scheme;  // e.g. "novra", "ipc"
  SchemeHandler handler;
  // Whether the handler looks at request bodies; the platform reads none for one that does not.
  bool reads_body = true;
  // Answers a request to the scheme whose web view is gone or has no handler of its own;
  // empty: such a request fails as a network error.
  SchemeHandler orphan_handler = {};
};

class WebView;

// A text that a page posted through the message channel, with the address of the last
// committed top-level load (the engine names no sender of its own; the current address would
// already name a pending navigation's target). page_url is empty while nothing is committed.
// Where the engine tells documents apart, only messages from the committed document arrive.
struct PageMessage {
  std::string text;
  std::string page_url;
  bool too_large = false;  // over shell::kMaxRequestBody: text is empty, the message was not read
};
using MessageHandler = std::function<void(WebView& web_view, const PageMessage& message)>;

struct WebViewSpec {
  std::string label;
  EngineOptions engine;
  WebViewSettings settings;
  std::vector<SchemeRegistration> schemes;
  // Injected into the top frame only, at document start, in this order, into every page.
  std::vector<std::string> startup_scripts;
  MessageHandler on_message;  // the page → shell channel (see message_post_expression)
  // What the window and the windows its pages open may show (shell/navigation_policy.h).
  shell::WindowOrigins origins;
};

// Runs a script in one document of a web view and does nothing once the web view is gone
// (or, where the engine tells documents apart, once that document is no longer the view's).
// Replies keep one, so they may come after the web view itself has closed.
using DocumentScript = std::function<void(std::string_view script)>;

class WebView {
 public:
  WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  virtual ~WebView() = default;
  // Runs script in the top frame of the current page; the result is discarded.
  virtual void run_script(std::string_view script) = 0;
  // For the document the view shows now; while a page message is handled, the one that sent it.
  // This default knows when the view is gone but not when its document changes.
  virtual DocumentScript current_document_script() {
    return [alive = std::weak_ptr<WebView* const>(self_)](std::string_view script) {
      if (const auto view = alive.lock()) (*view)->run_script(script);
    };
  }
  // The address of the current top-level page.
  virtual std::string current_url() const = 0;
  virtual void navigate(std::string_view address) = 0;

 private:
  // Only weak references leave the object, so they expire with it.
  std::shared_ptr<WebView* const> self_ = std::make_shared<WebView* const>(this);
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  // Brings the window to the front and gives it the keyboard; activation_token is the
  // desktop's permission to do so (empty: none was given).
  virtual void present(std::string_view /*activation_token*/) {}
  // Creates the window's web view with its environment, settings, schemes, scripts and
  // message channel, and fills the window with it; the shell navigates it afterwards. The
  // Window owns the web view; the reference lives as long as the Window.
  virtual std::expected<std::reference_wrapper<WebView>, Error> create_web_view(WebViewSpec params) = 0;
};

// ---- One program per profile -------------------------------------------------------------

enum class ProfileClaim {
  claimed,      // this process is the program on the profile
  handed_over,  // a program already runs on it and has taken this start over
};

// A later start that the running program took over, with the desktop's activation token
// (empty when the desktop gave none) for presenting a window on its behalf.
struct SecondStart {
  std::string activation_token;
};
// True when a window was presented for it. A program whose last window has closed takes no
// start over (it is ending), so that start waits for the profile and runs as a program of its own.
using SecondStartHandler = std::function<bool(const SecondStart& start)>;

// ---- The missing-engine dialog ----------------------------------------------------------

// A modal error dialog with one OK button. Its text is paragraphs separated by blank lines;
// link_address appears in the text and is clickable there; clicking it opens the address
// with the default browser and leaves the dialog open.
struct ErrorDialog {
  std::string title;
  std::string text;
  std::string link_address;
};

// ---- The platform -----------------------------------------------------------------------

class Platform {
 public:
  virtual ~Platform() = default;

  // Process
  virtual bool is_main_thread() const = 0;
  virtual std::optional<std::string> environment_variable(std::string_view name) const = 0;
  virtual std::expected<void, Error> set_environment_variable(std::string_view name,
                                                              std::string_view value) = 0;
  virtual std::optional<std::filesystem::path> executable_path() const = 0;

  // Per-user base folders: local application data (Linux: $XDG_DATA_HOME, else
  // ~/.local/share) and roaming configuration (Linux: $XDG_CONFIG_HOME, else ~/.config).
  virtual std::expected<std::filesystem::path, Error> local_data_folder() const = 0;
  virtual std::expected<std::filesystem::path, Error> roaming_config_folder() const = 0;

  // The installed web engine's version text, or nothing when no engine is installed.
  virtual std::optional<std::string> engine_version() const = 0;
  // How the missing-engine dialog names the engine ("WebView2 Runtime", "WebKitGTK") and
  // where users download it.
  virtual std::string_view engine_name() const = 0;
  virtual std::string_view engine_download_address() const = 0;

  // Makes this process the one program on the profile in data_folder (made if missing), or
  // hands this start over to the program that already is; on_second_start then runs, in the
  // program that holds the profile, for each later start. Once the loop runs. The default is
  // for engines that share one browser process between programs on a profile themselves:
  // every start is its own program there.
  virtual std::expected<ProfileClaim, Error> claim_profile(const std::filesystem::path& /*data_folder*/,
                                                           const SecondStartHandler& /*on_second_start*/) {
    return ProfileClaim::claimed;
  }

  // Creates the event loop on the calling thread (the toolkit is initialised here).
  virtual std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() = 0;

  // Only once the loop is running (from on_ready or later).
  virtual std::expected<std::unique_ptr<Window>, Error> create_window(WindowSpec params) = 0;

  // Blocks until the user dismisses the dialog. Works before any window exists.
  virtual void show_error_dialog(const ErrorDialog& dialog) = 0;
  virtual void open_with_default_browser(std::string_view address) = 0;

  // Called once the last window has closed: from now on the process ends with status within
  // `within` at the latest, whatever the toolkit or the engine still waits for; the ordinary end
  // of the run, sooner, is untouched. The default leaves the end as it comes.
  virtual void end_process_within(std::chrono::milliseconds /*within*/, int /*status*/) {}

  // The operating-system name that page scripts see ("linux", "windows").
  virtual std::string_view os_name() const = 0;
  // JavaScript that posts one string to the shell through the message channel, written so
  // that the bridge script can call it with the message as its one argument (WebKitGTK:
  // window.webkit.messageHandlers.ipc.postMessage, called on its handler object).
  virtual std::string_view message_post_expression() const = 0;
};

// The platform of this build; defined once per platform folder. Cheap: nothing of the
// toolkit is started before create_event_loop().
std::unique_ptr<Platform> make_platform();

}  // namespace novra::platform
