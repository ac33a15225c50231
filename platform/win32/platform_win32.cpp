// The Win32 platform: translates the shell's requests into Windows calls.
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/dpi_awareness_win32.h"
#include "platform/win32/engine_loader_win32.h"
#include "platform/win32/error_dialog_win32.h"
#include "platform/win32/event_loop_win32.h"
#include "platform/win32/executable_path_win32.h"
#include "platform/win32/known_folders_win32.h"
#include "platform/win32/page_bridge_names_win32.h"
#include "platform/win32/window_win32.h"
#include "platform/windows/text_windows.h"
#include "platform/windows/thread_identity_windows.h"
#include "process/end_deadline.h"
#include "process/fatal_stop.h"
#include "process/os_error.h"
#include "shell/bridge/names.h"

namespace novra::platform {
namespace {

constexpr std::string_view kEngineName = "WebView2 Runtime";
// Microsoft's download page for the runtime.
constexpr std::string_view kEngineDownloadAddress =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// Holds no state of its own: most calls go straight to the win32 helpers, while environment access
// and the thread's COM set-up are done here.
class Win32Platform final : public Platform {
 public:
  bool is_main_thread() const override { return win32::is_main_thread(); }

  // Keeps an unset variable (nothing) apart from one set to an empty value (an empty string). A
  // name that is empty or can't be converted counts as unset.
  std::optional<std::string> environment_variable(std::string_view name) const override {
    const auto wide_name = win32::to_wide(name);
    if (!wide_name || wide_name->empty()) return std::nullopt;
    std::vector<wchar_t> value(256);
    while (true) {
      // A zero length means either an empty value or a failure, and only the last error tells them
      // apart. Without this reset, an ERROR_ENVVAR_NOT_FOUND left by an earlier call could make an
      // empty variable look unset.
      SetLastError(ERROR_SUCCESS);
      const DWORD length =
          GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
      if (length == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
      }
      // On success the length leaves out the terminator, so a fit is strictly smaller than the
      // buffer. A value of 300 characters first gives 301; the buffer grows to 301 and the next
      // call gives 300. It is a loop because the value may have grown in between.
      if (length < value.size()) return win32::to_utf8(std::wstring_view(value.data(), length));
      value.resize(length);  // too small: length is the size needed, with the terminator
    }
  }

  std::expected<void, Error> set_environment_variable(std::string_view name,
                                                      std::string_view value) override {
    const auto wide_name = win32::to_wide(name);
    const auto wide_value = win32::to_wide(value);
    // The environment stores entries as name=value, so a name holding "=" is refused before the
    // system call.
    if (!wide_name || !wide_value || wide_name->empty() || wide_name->find(L'=') != std::wstring::npos)
      return std::unexpected(Error{"invalid environment variable name or value"});
    // An empty value sets the variable to empty. Removing one takes a null pointer, which c_str()
    // never gives, so this method can't unset a variable.
    if (!SetEnvironmentVariableW(wide_name->c_str(), wide_value->c_str()))
      return std::unexpected(Error{process::describe_os_error(static_cast<int>(GetLastError()))});
    return {};
  }

  std::optional<std::filesystem::path> executable_path() const override {
    return win32::running_executable_path();
  }

  std::expected<std::filesystem::path, Error> local_data_folder() const override {
    return win32::local_app_data_folder();
  }
  std::expected<std::filesystem::path, Error> roaming_config_folder() const override {
    return win32::roaming_app_data_folder();
  }

  std::optional<std::string> engine_version() const override { return win32::available_runtime_version(); }
  std::string_view engine_name() const override { return kEngineName; }
  std::string_view engine_download_address() const override { return kEngineDownloadAddress; }

  std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() override {
    // The web engine and the shell's open action want a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // RPC_E_CHANGED_MODE means that the thread already has COM in another mode, and the start goes
    // on with that. S_FALSE, for a thread already initialised the same way, is a success code and
    // passes too.
    if (FAILED(com) && com != RPC_E_CHANGED_MODE)
      return std::unexpected(
          Error{"initialising COM failed (HRESULT " + std::to_string(static_cast<unsigned long>(com)) + ")"});
    // Comes before the loop is created, because the loop makes a window and Windows wants the
    // process's DPI awareness settled before its first one.
    win32::make_process_dpi_aware();
    auto loop = win32::Win32EventLoop::create();
    if (!loop) return std::unexpected(std::move(loop.error()));
    return std::unique_ptr<EventLoop>(std::move(*loop));
  }

  std::expected<std::unique_ptr<Window>, Error> create_window(WindowSpec params) override {
    auto window = win32::Win32Window::create(std::move(params));
    if (!window) return std::unexpected(std::move(window.error()));
    return std::unique_ptr<Window>(std::move(*window));
  }

  void show_error_dialog(const ErrorDialog& dialog) override { win32::show_task_dialog(dialog); }
  void open_with_default_browser(std::string_view address) override { win32::open_web_address(address); }
  void end_process_within(std::chrono::milliseconds within, int status) override {
    process::end_process_within(within, status);
  }

  std::string_view os_name() const override { return kWin32OsName; }
  std::string_view message_post_expression() const override { return kWin32MessagePostFunction; }
};

}  // namespace

// Each call makes a new object that the caller owns; callers see only the Platform interface, as
// the class is local to this file.
std::unique_ptr<Platform> make_platform() {
  return std::make_unique<Win32Platform>();
}

}  // namespace novra::platform
