#include "platform/win32/engine_binding_win32.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32/desktop_hand_over_win32.h"
#include "platform/win32/engine_loader_win32.h"
#include "platform/win32/engine_requests_win32.h"
#include "platform/win32/engine_settings_win32.h"
#include "platform/win32/error_dialog_win32.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/popup_windows_win32.h"
#include "platform/win32/webview2/com_handler.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/win32/webview2/environment_options.h"
#include "platform/windows/text_windows.h"
#include "process/fatal_stop.h"
#include "shell/navigation_policy.h"
#include "shell/page_failure.h"
#include "shell/posted_message.h"
#include "shell/request_body.h"

namespace novra::platform::win32 {
namespace {

using namespace webview2;

// The engine reports each step's completion through the message loop: run the loop until it
// has, handing on a request to quit that arrives meanwhile.
std::expected<void, Error> run_loop_until(const bool& done) {
  MSG message{};
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return std::unexpected(Error{"the event loop ended while the web engine was starting"});
    }
    if (got == -1) return std::unexpected(Error{"reading the message queue failed"});
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

// The outcome of one asynchronous step of the engine, reported to a completion handler.
template <typename Interface>
struct Completion {
  bool done = false;
  HRESULT result = E_FAIL;
  ComRef<Interface> object;

  void complete(HRESULT outcome, Interface* made) {
    result = outcome;
    object = ComRef<Interface>::retain(made);
    done = true;
  }
  std::expected<ComRef<Interface>, Error> wait(std::string_view what) {
    if (auto waited = run_loop_until(done); !waited) return std::unexpected(std::move(waited.error()));
    if (FAILED(result) || !object)
      return std::unexpected(hresult_error(what, FAILED(result) ? result : E_POINTER));
    return std::move(object);
  }
};

// Takes the page's message from the JSON form of the value it posted, read with its length
// (the engine's plain-string form ends at the first U+0000). A posted string, the bridge's
// form, becomes its text; any other value is handed on in its JSON form. Over the cap, the
// text is judged from the engine's own UTF-16 and never copied.
void take_page_message(LPWSTR json, PageMessage& message) {
  const CoText owned(json);
  if (json == nullptr) return;
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  // JSON text holds no U+0000 of its own: the form escapes it.
  const std::wstring_view wide(json);
  const std::u16string_view units(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
  if (auto posted = shell::posted_string(units)) {
    message.text = std::move(posted->text);
    message.too_large = posted->too_large;
    return;
  }
  if (shell::message_over_cap(units)) {
    message.too_large = true;
    return;
  }
  message.text = to_utf8(wide);
}

// Page scripts run in the top frame only: the engine adds them to every frame.
std::expected<std::wstring, Error> top_frame_script(const std::string& source) {
  auto wide = to_wide("if (window === window.top) {\n" + source + "\n}");
  if (!wide) return std::unexpected(Error{"a page script is not UTF-8"});
  return std::move(*wide);
}

// Whether the top-level navigation goes ahead: one to a page the window may not show is
// cancelled, the page staying as it was, and its address goes where the shell sends it. A
// navigation whose address cannot be read is not let through.
bool navigation_goes_ahead(const shell::WindowOrigins& origins,
                           ICoreWebView2NavigationStartingEventArgs& args) {
  LPWSTR target = nullptr;
  if (FAILED(args.get_Uri(&target))) {
    args.put_Cancel(TRUE);
    return false;
  }
  const std::string target_address = take_co_text(target);
  const auto decision = shell::top_level_navigation(origins, shell::WindowKind::main, target_address);
  if (decision.outcome == shell::NavigationOutcome::load) return true;
  args.put_Cancel(TRUE);
  if (decision.outcome == shell::NavigationOutcome::hand_over) hand_over_to_desktop(target_address);
  return false;
}

// The engine's kinds in the program's terms; a kind a later runtime adds is a helper's.
shell::ProcessFailure process_failure(ProcessFailedKind kind) {
  switch (kind) {
    case kBrowserProcessExited:
      return shell::ProcessFailure::browser_exited;
    case kRenderProcessExited:
      return shell::ProcessFailure::page_process_exited;
    case kRenderProcessUnresponsive:
      return shell::ProcessFailure::page_unresponsive;
    case kFrameRenderProcessExited:
      return shell::ProcessFailure::frame_process_exited;
    default:
      return shell::ProcessFailure::helper_process_exited;
  }
}

class Win32EngineWebView;

// What page messages and their replies need of the web view. The view alone owns it and
// clears it when it goes; the engine's message handler and the replies hold it weakly, so
// neither touches a view that is gone.
struct PageChannel {
  Win32EngineWebView* view = nullptr;  // null once the view is gone
  MessageHandler on_message;
  // Counts the top frame's documents; a reply runs only in the document it was made for.
  std::uint64_t document = 0;
  // From the start of a top-level navigation until its content loads or it ends without any,
  // a script the view is given would run in the document that comes next: no reply runs then.
  bool navigating = false;
  // While a message is handled: the document that was shown when it arrived, its sender.
  std::optional<std::uint64_t> sender;
  // The engine's repeated reports of a top-level page that does not answer.
  shell::UnresponsiveReports unresponsive;
};

class ClosedEngineWebView final : public EngineWebView {
 public:
  void run_script(std::string_view) override {}
  std::string current_url() const override { return {}; }
  void navigate(std::string_view) override {}
  void fit_to_host() override {}
  void take_focus() override {}
  void host_moved() override {}
};

class Win32EngineWebView final : public EngineWebView {
 public:
  Win32EngineWebView(HWND host, WebViewSpec params, bool decline_file_drops)
      : host_(host),
        params_(std::move(params)),
        decline_file_drops_(decline_file_drops),
        channel_(std::make_shared<PageChannel>(this, std::move(params_.on_message), 0, false, std::nullopt)) {
  }
  ~Win32EngineWebView() override;
  Win32EngineWebView(const Win32EngineWebView&) = delete;
  Win32EngineWebView& operator=(const Win32EngineWebView&) = delete;

  std::expected<void, Error> start(const EngineEnvironmentOptions& options);

  void run_script(std::string_view script) override;
  DocumentScript current_document_script() override;
  std::string current_url() const override;
  void navigate(std::string_view address) override;
  void fit_to_host() override;
  void take_focus() override;
  void host_moved() override;

 private:
  std::expected<void, Error> create_environment(const EngineEnvironmentOptions& options);
  std::expected<void, Error> create_controller();
  void decline_external_drops();
  std::expected<void, Error> add_filter(const std::wstring& filter, const std::string& scheme);
  std::expected<void, Error> add_handlers();
  std::expected<void, Error> add_scripts();
  static void on_process_failed(const std::weak_ptr<PageChannel>& channel, ProcessFailedKind kind);
  static void on_web_message(PageChannel& channel, ICoreWebView2WebMessageReceivedEventArgs& args);

  HWND host_;
  WebViewSpec params_;
  bool decline_file_drops_;
  ComRef<ICoreWebView2Environment> environment_;
  ComRef<ICoreWebView2Controller> controller_;
  ComRef<ICoreWebView2> web_view_;
  std::vector<std::pair<EventToken, HRESULT (STDMETHODCALLTYPE ICoreWebView2::*)(EventToken)>> registrations_;
  // Shared with the request handler the engine holds, which may outlive this object.
  std::shared_ptr<EngineRequests> requests_;
  std::shared_ptr<PageChannel> channel_;
  // The windows the page opens; the engine's handlers hold it weakly.
  std::shared_ptr<PopupWindows> popups_;
};

Win32EngineWebView::~Win32EngineWebView() {
  // The windows the page opened go with it, before its own web view.
  popups_.reset();
  // Before the engine is told anything: a request it delivers while closing finds the web
  // view gone.
  if (requests_) requests_->web_view_gone();
  channel_->view = nullptr;
  channel_.reset();
  if (web_view_)
    for (const auto& [token, remove] : registrations_) (web_view_.get()->*remove)(token);
  if (controller_) controller_->Close();
}

std::expected<void, Error> Win32EngineWebView::start(const EngineEnvironmentOptions& options) {
  if (auto created = create_environment(options); !created) return created;
  if (auto created = create_controller(); !created) return created;
  if (const HRESULT result = controller_->get_CoreWebView2(web_view_.out()); FAILED(result) || !web_view_)
    return std::unexpected(hresult_error("reaching the web view", FAILED(result) ? result : E_POINTER));
  if (auto applied = apply_engine_settings(*web_view_.get(), params_.settings); !applied) return applied;
  if (decline_file_drops_) decline_external_drops();
  if (auto added = add_handlers(); !added) return added;
  if (auto added = add_scripts(); !added) return added;
  fit_to_host();
  if (const HRESULT result = controller_->put_IsVisible(TRUE); FAILED(result))
    return std::unexpected(hresult_error("showing the web view", result));
  return {};
}

std::expected<void, Error> Win32EngineWebView::create_environment(const EngineEnvironmentOptions& options) {
  auto arguments = to_wide(options.browser_arguments);
  auto language = to_wide(options.language);
  auto version = to_wide(options.target_compatible_browser_version);
  if (!arguments || !language || !version)
    return std::unexpected(Error{"an environment option is not UTF-8"});

  // Shared with the handler, which the engine may keep beyond this call.
  auto state = std::make_shared<Completion<ICoreWebView2Environment>>();
  auto lacks_interface = std::make_shared<bool>(false);
  auto completed = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [state, lacks_interface](HRESULT result, ICoreWebView2Environment* offered) {
        // The object is asked for the interface the program calls, not taken for it on trust.
        const auto environment =
            ComRef<ICoreWebView2Environment>::retain(offered).query<ICoreWebView2Environment>();
        *lacks_interface = SUCCEEDED(result) && offered != nullptr && !environment;
        state->complete(result, environment.get());
      });
  if (auto started = create_engine_environment(
          options.user_data_folder, {std::move(*arguments), std::move(*language), std::move(*version)},
          completed.get());
      !started)
    return started;
  auto environment = state->wait("creating the web engine's environment");
  if (!environment && *lacks_interface)
    return std::unexpected(
        Error{"the web engine's environment does not offer the ICoreWebView2Environment interface"});
  if (!environment) return std::unexpected(std::move(environment.error()));
  environment_ = std::move(*environment);
  return {};
}

std::expected<void, Error> Win32EngineWebView::create_controller() {
  auto state = std::make_shared<Completion<ICoreWebView2Controller>>();
  auto completed = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [state](HRESULT result, ICoreWebView2Controller* controller) { state->complete(result, controller); });
  const HRESULT started = environment_->CreateCoreWebView2Controller(host_, completed.get());
  if (FAILED(started)) return std::unexpected(hresult_error("creating the web view", started));
  auto controller = state->wait("creating the web view");
  if (!controller) return std::unexpected(std::move(controller.error()));
  controller_ = std::move(*controller);
  return {};
}

void Win32EngineWebView::decline_external_drops() {
  // Runtimes before the fourth controller interface have no switch for it.
  const auto controller = controller_.query<ICoreWebView2Controller4>();
  const HRESULT result = controller ? controller->put_AllowExternalDrop(FALSE) : E_NOINTERFACE;
  if (SUCCEEDED(result)) return;
  // The engine's own window is where things are dropped, so the program cannot decline them in
  // its stead: it says so.
  report_failure(
      hresult_error("turning off the web engine's own handling of files dropped from outside", result)
          .message +
      "; a file dropped on the window may be opened in it");
}

// For every source of requests where the runtime can tell them apart (frames of other
// processes, shared and service workers), else for the documents the two-argument form covers.
std::expected<void, Error> Win32EngineWebView::add_filter(const std::wstring& filter,
                                                          const std::string& scheme) {
  ComRef<ICoreWebView2_22> sources;
  HRESULT result = E_NOINTERFACE;
  if (SUCCEEDED(web_view_->QueryInterface(kIid<ICoreWebView2_22>, reinterpret_cast<void**>(sources.out()))) &&
      sources) {
    result = sources->AddWebResourceRequestedFilterWithRequestSourceKinds(
        filter.c_str(), kWebResourceContextAll, kWebResourceRequestSourceKindsAll);
  } else {
    result = web_view_->AddWebResourceRequestedFilter(filter.c_str(), kWebResourceContextAll);
  }
  if (FAILED(result)) return std::unexpected(hresult_error("intercepting the " + scheme + " scheme", result));
  return {};
}

std::expected<void, Error> Win32EngineWebView::add_handlers() {
  requests_ = std::make_shared<EngineRequests>(environment_);
  for (SchemeRegistration& registration : params_.schemes) {
    const std::string scheme = registration.scheme;
    auto filters = requests_->add(std::move(registration));
    if (!filters) return std::unexpected(std::move(filters.error()));
    for (const std::wstring& filter : *filters)
      if (auto added = add_filter(filter, scheme); !added) return added;
  }
  params_.schemes.clear();

  // The handlers live as long as this object: their registrations are removed in its destructor.
  EventToken token{};
  auto requested = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      [requests = requests_](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        // Held for the call: the shell's handler may close the web view, and the engine then
        // lets go of this handler while it runs.
        const std::shared_ptr<EngineRequests> keep = requests;
        if (args != nullptr) keep->answer(*args);
      });
  if (const HRESULT result = web_view_->add_WebResourceRequested(requested.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("handling intercepted requests", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_WebResourceRequested);

  // A new document in the top frame: the requests the old one left held are settled, and
  // replies to its messages go nowhere.
  auto loading = make_handler<ICoreWebView2ContentLoadingEventHandler>(
      [requests = requests_, channel = std::weak_ptr<PageChannel>(channel_)](ICoreWebView2*, IUnknown*) {
        requests->page_gone();
        if (const auto alive = channel.lock()) {
          ++alive->document;
          alive->navigating = false;
        }
      });
  if (const HRESULT result = web_view_->add_ContentLoading(loading.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the page's documents", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_ContentLoading);

  // The main window keeps to the wallet, whoever starts a navigation (a link, the page's
  // script, another window through opener, a frame through top, a server's redirect).
  auto starting = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      [channel = std::weak_ptr<PageChannel>(channel_), origins = params_.origins](
          ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        // A cancelled navigation leaves the document, and the replies it waits for, as they were.
        if (args != nullptr && !navigation_goes_ahead(origins, *args)) return;
        if (const auto alive = channel.lock()) {
          ++alive->document;
          alive->navigating = true;
        }
      });
  if (const HRESULT result = web_view_->add_NavigationStarting(starting.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the page's navigations", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_NavigationStarting);
  // A navigation that ended without a new document (cancelled, failed, a download) leaves the
  // page as it was.
  auto completed = make_handler<ICoreWebView2NavigationCompletedEventHandler>(
      [channel = std::weak_ptr<PageChannel>(channel_)](ICoreWebView2*, IUnknown*) {
        if (const auto alive = channel.lock()) alive->navigating = false;
      });
  if (const HRESULT result = web_view_->add_NavigationCompleted(completed.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the page's navigations", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_NavigationCompleted);

  auto message = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      [channel = std::weak_ptr<PageChannel>(channel_)](ICoreWebView2*,
                                                       ICoreWebView2WebMessageReceivedEventArgs* args) {
        // Held for the call: the shell's handler may close the web view while it runs.
        const auto alive = channel.lock();
        if (alive && args != nullptr) on_web_message(*alive, *args);
      });
  if (const HRESULT result = web_view_->add_WebMessageReceived(message.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("handling page messages", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_WebMessageReceived);

  popups_ = std::make_shared<PopupWindows>(host_, environment_, params_.origins, params_.settings);
  auto new_window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [popups = std::weak_ptr<PopupWindows>(popups_)](ICoreWebView2*,
                                                      ICoreWebView2NewWindowRequestedEventArgs* args) {
        if (const auto alive = popups.lock(); alive && args != nullptr) alive->place(*args);
      });
  if (const HRESULT result = web_view_->add_NewWindowRequested(new_window.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the windows pages open", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_NewWindowRequested);

  auto failed = make_handler<ICoreWebView2ProcessFailedEventHandler>(
      [channel = std::weak_ptr<PageChannel>(channel_)](ICoreWebView2*,
                                                       ICoreWebView2ProcessFailedEventArgs* args) {
        ProcessFailedKind kind = kUnknownProcessExited;
        if (args != nullptr && SUCCEEDED(args->get_ProcessFailedKind(&kind)))
          on_process_failed(channel, kind);
      });
  if (const HRESULT result = web_view_->add_ProcessFailed(failed.get(), &token); FAILED(result))
    return std::unexpected(hresult_error("watching the web engine's processes", result));
  registrations_.emplace_back(token, &ICoreWebView2::remove_ProcessFailed);
  return {};
}

std::expected<void, Error> Win32EngineWebView::add_scripts() {
  struct Pending {
    std::size_t scripts = 0;
    bool done = false;
    HRESULT outcome = S_OK;
  };
  auto state =
      std::make_shared<Pending>(params_.startup_scripts.size(), params_.startup_scripts.empty(), S_OK);
  auto added = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [state](HRESULT result, LPCWSTR) {
        if (FAILED(result) && SUCCEEDED(state->outcome)) state->outcome = result;
        state->done = state->scripts == 0 || --state->scripts == 0;
      });
  for (const std::string& source : params_.startup_scripts) {
    auto script = top_frame_script(source);
    if (!script) return std::unexpected(std::move(script.error()));
    if (const HRESULT result = web_view_->AddScriptToExecuteOnDocumentCreated(script->c_str(), added.get());
        FAILED(result))
      return std::unexpected(hresult_error("adding a page script", result));
  }
  // Every script is in place before the first navigation.
  if (auto waited = run_loop_until(state->done); !waited) return waited;
  if (FAILED(state->outcome)) return std::unexpected(hresult_error("adding a page script", state->outcome));
  return {};
}

void Win32EngineWebView::on_process_failed(const std::weak_ptr<PageChannel>& channel,
                                           ProcessFailedKind kind) {
  switch (shell::respond_to_failure(process_failure(kind), true)) {
    case shell::FailureResponse::stop_program:
      // Without its browser process the window can show nothing more: end the run.
      fatal_stop("the web engine's browser process ended");
    case shell::FailureResponse::watch_responsiveness:
      break;
    case shell::FailureResponse::engine_shows_error:  // in a new render process; F5 reloads it
    case shell::FailureResponse::show_stopped_page:
    case shell::FailureResponse::nothing:
      return;
  }
  const auto alive = channel.lock();
  if (!alive || alive->view == nullptr || !alive->unresponsive.report(std::chrono::steady_clock::now()))
    return;
  const shell::StoppedPageText text = shell::stopped_page_text(shell::StoppedReason::page_not_answering);
  // Modal: the engine's reports that come meanwhile find the offer made.
  const bool reload =
      ask_task_dialog(alive->view->host_, text.heading, text.detail, text.reload_label, "Wait");
  if (reload && alive->view != nullptr) alive->view->web_view_->Reload();
}

void Win32EngineWebView::on_web_message(PageChannel& channel,
                                        ICoreWebView2WebMessageReceivedEventArgs& args) {
  if (channel.view == nullptr || !channel.on_message) return;
  // Replies go to the document that was shown when the message arrived.
  const std::uint64_t sender = channel.document;
  LPWSTR source = nullptr;
  if (FAILED(args.get_Source(&source))) return;
  PageMessage message{.text = {}, .page_url = take_co_text(source), .too_large = false};
  LPWSTR json = nullptr;
  if (FAILED(args.get_WebMessageAsJson(&json))) return;
  take_page_message(json, message);
  // The engine may have run on while the message was read: a view that went has no page to answer.
  if (channel.view == nullptr) return;
  channel.sender = sender;
  channel.on_message(*channel.view, message);
  channel.sender.reset();
}

void Win32EngineWebView::run_script(std::string_view script) {
  auto wide = to_wide(script);
  if (!wide) return;
  // The result is not wanted; a page that is gone simply runs nothing.
  auto ignored = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {});
  web_view_->ExecuteScript(wide->c_str(), ignored.get());
}

DocumentScript Win32EngineWebView::current_document_script() {
  return [channel = std::weak_ptr<PageChannel>(channel_),
          document = channel_->sender.value_or(channel_->document)](std::string_view script) {
    const auto alive = channel.lock();
    if (alive && alive->view != nullptr && alive->document == document && !alive->navigating)
      alive->view->run_script(script);
  };
}

std::string Win32EngineWebView::current_url() const {
  LPWSTR source = nullptr;
  if (FAILED(web_view_->get_Source(&source))) return {};
  return take_co_text(source);
}

void Win32EngineWebView::navigate(std::string_view address) {
  auto wide = to_wide(address);
  if (!wide) fatal_stop("the address to open is not UTF-8");
  if (const HRESULT result = web_view_->Navigate(wide->c_str()); FAILED(result))
    fatal_stop(hresult_error("opening " + std::string(address), result).message);
}

void Win32EngineWebView::fit_to_host() {
  RECT bounds{};
  if (controller_ && GetClientRect(host_, &bounds)) controller_->put_Bounds(bounds);
}

void Win32EngineWebView::take_focus() {
  if (controller_) controller_->MoveFocus(kMoveFocusReasonProgrammatic);
}

void Win32EngineWebView::host_moved() {
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

}  // namespace

std::string user_interface_language() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int length =
      LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
  if (length <= 1) return {};
  return to_utf8(std::wstring_view(name, static_cast<std::size_t>(length - 1)));
}

std::unique_ptr<EngineWebView> closed_engine_web_view() {
  return std::make_unique<ClosedEngineWebView>();
}

std::expected<std::unique_ptr<EngineWebView>, Error> create_engine_web_view(
    HWND host_window, const EngineEnvironmentOptions& options, WebViewSpec params, bool decline_file_drops) {
  auto web_view = std::make_unique<Win32EngineWebView>(host_window, std::move(params), decline_file_drops);
  if (auto started = web_view->start(options); !started) return std::unexpected(std::move(started.error()));
  return std::unique_ptr<EngineWebView>(std::move(web_view));
}

}  // namespace novra::platform::win32
