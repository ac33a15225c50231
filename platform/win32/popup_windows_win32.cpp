#include "platform/win32/popup_windows_win32.h"

#include <algorithm>
#include <utility>

#include "platform/win32/desktop_hand_over_win32.h"
#include "platform/win32/engine_settings_win32.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/webview2/com_handler.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/win32/window_geometry_win32.h"
#include "platform/win32/window_procedure_win32.h"
#include "platform/windows/text_windows.h"
#include "process/os_error.h"
#include "shell/window_opener.h"

namespace novra::platform::win32 {
namespace {

using namespace webview2;

constexpr wchar_t kPopupWindowClass[] = L"NovraPopupWindow";
constexpr DWORD kPopupStyle = WS_OVERLAPPEDWINDOW;

// The address a popup's title shows: the window has no address bar, so the title says where
// its page is.
std::wstring title_for(std::string_view address) {
  auto title = to_wide(address.empty() ? std::string_view("about:blank") : address);
  return title ? std::move(*title) : std::wstring(L"about:blank");
}

// A window of kPopupWidth × kPopupHeight logical pixels inside, centred over the main window.
RECT popup_frame(HWND main_window) {
  const SIZE outer =
      outer_size_for_client(shell::kPopupWidth, shell::kPopupHeight, window_dpi(main_window), kPopupStyle, 0);
  RECT main{};
  GetWindowRect(main_window, &main);
  const LONG left = std::max(0L, main.left + (main.right - main.left - outer.cx) / 2);
  const LONG top = std::max(0L, main.top + (main.bottom - main.top - outer.cy) / 2);
  return RECT{left, top, left + outer.cx, top + outer.cy};
}

}  // namespace

class PopupWindows::Popup {
 public:
  // The window, not yet shown: it shows once the engine's web view is in it.
  static std::expected<std::shared_ptr<Popup>, Error> create(HWND main_window, std::string_view address);
  ~Popup() {
    let_go_of_engine();
    if (window_ != nullptr) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }
  Popup(const Popup&) = delete;
  Popup& operator=(const Popup&) = delete;

  HWND window() const { return window_; }
  [[nodiscard]] bool closed() const { return window_ == nullptr; }

  // Takes the controller the engine made for this window and gives its web view to the request.
  std::expected<void, Error> attach(PopupWindows& owner, ICoreWebView2Controller& controller,
                                    ICoreWebView2NewWindowRequestedEventArgs& request);

  // Closed from the message loop, never from inside one of the engine's own calls.
  void close_later() const {
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
  }

 private:
  Popup() = default;
  template <class Owner>
  friend LRESULT CALLBACK owned_window_procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  std::expected<void, Error> add_handlers(PopupWindows& owner);
  void fit_to_window() const {
    RECT bounds{};
    if (controller_ && GetClientRect(window_, &bounds)) controller_->put_Bounds(bounds);
  }
  // The engine closes while the window and its children, the engine's own among them, exist.
  void let_go_of_engine() {
    if (web_view_)
      for (const auto& [token, remove] : registrations_) (web_view_.get()->*remove)(token);
    registrations_.clear();
    web_view_.reset();
    if (controller_) controller_->Close();
    controller_.reset();
  }

  HWND window_ = nullptr;
  ComRef<ICoreWebView2Controller> controller_;
  ComRef<ICoreWebView2> web_view_;
  std::vector<std::pair<EventToken, HRESULT (STDMETHODCALLTYPE ICoreWebView2::*)(EventToken)>> registrations_;
};

std::expected<std::shared_ptr<PopupWindows::Popup>, Error> PopupWindows::Popup::create(
    HWND main_window, std::string_view address) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = owned_window_procedure<Popup>;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kPopupWindowClass;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return std::unexpected(Error{"registering the popup window class failed: " +
                                 process::describe_os_error(static_cast<int>(GetLastError()))});
  auto popup = std::shared_ptr<Popup>(new Popup());
  const RECT frame = popup_frame(main_window);
  // WM_NCCREATE ties the handle to the object, so messages sent during creation reach it.
  const HWND handle =
      CreateWindowExW(0, kPopupWindowClass, title_for(address).c_str(), kPopupStyle, frame.left, frame.top,
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                      GetModuleHandleW(nullptr), popup.get());
  if (handle == nullptr)
    return std::unexpected(Error{"creating a window the page opens failed: " +
                                 process::describe_os_error(static_cast<int>(GetLastError()))});
  // The main window's icon, which lives as long as the main window, and so longer than this.
  for (const WPARAM size : {ICON_BIG, ICON_SMALL})
    if (const LRESULT icon = SendMessageW(main_window, WM_GETICON, size, 0); icon != 0)
      SendMessageW(handle, WM_SETICON, size, icon);
  return popup;
}

std::expected<void, Error> PopupWindows::Popup::attach(PopupWindows& owner,
                                                       ICoreWebView2Controller& controller,
                                                       ICoreWebView2NewWindowRequestedEventArgs& request) {
  controller_ = ComRef<ICoreWebView2Controller>::retain(&controller);
  if (const HRESULT result = controller_->get_CoreWebView2(web_view_.out()); FAILED(result) || !web_view_)
    return std::unexpected(hresult_error("reaching the web view of a window the page opens",
                                         FAILED(result) ? result : E_POINTER));
  // Settings go in before the web view is handed over: the page loads in it at once.
  if (auto applied = apply_engine_settings(*web_view_.get(), owner.settings_); !applied) return applied;
  if (auto added = add_handlers(owner); !added) return added;
  if (const HRESULT result = request.put_NewWindow(web_view_.get()); FAILED(result))
    return std::unexpected(hresult_error("giving the page the window it opens", result));
  request.put_Handled(TRUE);
  fit_to_window();
  controller_->put_IsVisible(TRUE);
  ShowWindow(window_, SW_SHOWNORMAL);
  return {};
}

std::expected<void, Error> PopupWindows::Popup::add_handlers(PopupWindows& owner) {
  EventToken token{};
  // The popup keeps to the wallet: a page of another site goes to the default browser, where its
  // address shows, and the window, which would stay on the page it showed, closes.
  auto starting = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      [this, origins = owner.origins_](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        if (args == nullptr) return;
        LPWSTR target = nullptr;
        if (FAILED(args->get_Uri(&target))) {
          args->put_Cancel(TRUE);
          return;
        }
        const std::string address = take_co_text(target);
        const auto decision = shell::top_level_navigation(origins, shell::WindowKind::popup, address);
        if (decision.outcome == shell::NavigationOutcome::load) {
          SetWindowTextW(window_, title_for(address).c_str());
          return;
        }
        args->put_Cancel(TRUE);
        if (decision.outcome == shell::NavigationOutcome::hand_over) hand_over_to_desktop(address);
        if (decision.close_window) close_later();
      });
  if (const HRESULT result = web_view_->add_NavigationStarting(starting.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the navigations of a window the page opens", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_NavigationStarting);

  auto close_requested = make_handler<ICoreWebView2WindowCloseRequestedEventHandler>(
      [this](ICoreWebView2*, IUnknown*) { close_later(); });
  if (const HRESULT result = web_view_->add_WindowCloseRequested(close_requested.get(), &token);
      FAILED(result))
    return std::unexpected(hresult_error("watching a window the page opens for its close", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_WindowCloseRequested);

  // The windows its page opens count against the same cap as the main page's.
  auto new_window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [windows = owner.weak_from_this()](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        if (const auto alive = windows.lock(); alive && args != nullptr) alive->place(*args);
      });
  if (const HRESULT result = web_view_->add_NewWindowRequested(new_window.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the windows a popup's page opens", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_NewWindowRequested);
  return {};
}

LRESULT PopupWindows::Popup::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      fit_to_window();
      break;
    case WM_MOVE:
    case WM_MOVING:
      if (controller_) controller_->NotifyParentWindowPositionChanged();
      break;
    case WM_SETFOCUS:
      // Keys typed into the window go to its page.
      if (!controller_) break;
      controller_->MoveFocus(kMoveFocusReasonProgrammatic);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      let_go_of_engine();
      break;
    case WM_NCDESTROY: {
      const HWND handle = std::exchange(window_, nullptr);
      SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
      return DefWindowProcW(handle, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

PopupWindows::PopupWindows(HWND main_window, ComRef<ICoreWebView2Environment> environment,
                           shell::WindowOrigins origins, WebViewSettings settings)
    : main_window_(main_window),
      environment_(std::move(environment)),
      origins_(std::move(origins)),
      settings_(std::move(settings)) {}

PopupWindows::~PopupWindows() = default;

std::size_t PopupWindows::open_windows() const {
  return 1 + static_cast<std::size_t>(
                 std::ranges::count_if(popups_, [](const auto& popup) { return !popup->closed(); }));
}

// A window that a page opens keeps its opener, with which it could send the main window to a
// page of its choosing, only while it shows a page of the wallet's own origin (or a blank one):
// the program opens that one in a window of its own, its navigations watched. Another site's
// page goes to the user's default browser instead, where it has no opener and shows its
// address; window.open then gives null, as it does for anything else, which opens nowhere, and
// past the cap.
void PopupWindows::place(ICoreWebView2NewWindowRequestedEventArgs& args) {
  // Not from a closed popup's own handlers: those were removed when it closed.
  std::erase_if(popups_, [](const auto& popup) { return popup->closed(); });
  LPWSTR target = nullptr;
  if (FAILED(args.get_Uri(&target))) {
    args.put_Handled(TRUE);
    return;
  }
  const std::string target_address = take_co_text(target);
  const auto place = shell::place_new_window(origins_, target_address, open_windows());
  if (place == shell::NewWindowPlace::program_window) {
    open_popup(args, target_address);
    return;
  }
  // Handed over only when the engine has let go of it: else it would open in both.
  if (const HRESULT result = args.put_Handled(TRUE); FAILED(result)) {
    report_failure(hresult_error("taking a window the page opens from the web engine", result).message +
                   "; it opens in the engine");
    return;
  }
  if (place == shell::NewWindowPlace::hand_over) hand_over_to_desktop(target_address);
}

void PopupWindows::open_popup(ICoreWebView2NewWindowRequestedEventArgs& args, const std::string& target) {
  // Refused: window.open gives null.
  const auto refuse = [&args](const Error& failure) {
    report_failure(failure.message + "; the window the page opens is not opened");
    args.put_Handled(TRUE);
  };
  ComRef<ICoreWebView2Deferral> deferral;
  if (const HRESULT result = args.GetDeferral(deferral.out()); FAILED(result) || !deferral) {
    refuse(hresult_error("deferring a window the page opens", FAILED(result) ? result : E_POINTER));
    return;
  }
  auto made = Popup::create(main_window_, target);
  if (!made) {
    refuse(made.error());
    deferral->Complete();
    return;
  }
  std::shared_ptr<Popup> popup = std::move(*made);
  popups_.push_back(popup);
  // The engine answers on the message loop; by then the popup or all of them may be gone.
  auto completed = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [windows = weak_from_this(), shown = std::weak_ptr<Popup>(popup),
       request = ComRef<ICoreWebView2NewWindowRequestedEventArgs>::retain(&args),
       deferral](HRESULT result, ICoreWebView2Controller* controller) {
        const auto alive = windows.lock();
        const auto window = shown.lock();
        std::expected<void, Error> given;
        if (FAILED(result) || controller == nullptr) {
          given = std::unexpected(hresult_error("creating the web view of a window the page opens",
                                                FAILED(result) ? result : E_POINTER));
        } else if (!alive || !window || window->closed()) {
          // Closed before the engine was done: the web view goes unused.
          controller->Close();
          request->put_Handled(TRUE);
        } else {
          given = window->attach(*alive, *controller, *request.get());
        }
        if (!given) {
          report_failure(given.error().message + "; the window the page opens is not opened");
          request->put_Handled(TRUE);
          if (window) window->close_later();
          if (controller != nullptr && (!window || window->closed())) controller->Close();
        }
        deferral->Complete();
      });
  if (const HRESULT result = environment_->CreateCoreWebView2Controller(popup->window(), completed.get());
      FAILED(result)) {
    refuse(hresult_error("creating the web view of a window the page opens", result));
    popup->close_later();
    deferral->Complete();
  }
}

}  // namespace novra::platform::win32
