/*
 * Handles the program's calls on a web view in three ways. Facts worth checking are appended at
 * once to the web view's record or to the log as a whole; an event handler is kept in a member
 * until it is replaced or removed; a completion handler is retained and called later through post,
 * after the call that passed it has returned. Settings objects handed out here write into the same
 * record, found by the index both share. Each web view also enters itself in a table under that
 * index and clears the entry when it is destroyed.
 */
#pragma once

// The web view: the events the program registers for, kept to be raised when the scenario
// says, and the calls it makes, written down in the web view's record. The first web view
// replays the scenario (scenario.cpp) once the program has navigated it.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32/standin/com_object.h"
#include "tests/win32/standin/engine_log.h"
#include "tests/win32/standin/settings.h"
#include "tests/win32/standin/tasks.h"
#include "tests/win32/standin/text.h"

namespace standin {

// Defines the add and remove pair for an event with a single handler: a second add replaces the
// first handler, and remove drops whichever is kept, without looking at the token. Each add also
// appends the event's name to "events", so the log shows the order of registration. The numbers
// only need to differ between events; 1 is taken by WebResourceRequested, which is written out by
// hand below.
#define KEPT_EVENT(Name, Handler, member, number)                                      \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventToken* token) override { \
    member = ComRef<Handler>::retain(handler);                                         \
    web_view_record(record_)["events"].push_back(#Name);                               \
    token->value = number;                                                             \
    return S_OK;                                                                       \
  }                                                                                    \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventToken) override {                       \
    member.reset();                                                                    \
    return S_OK;                                                                       \
  }

// Declared early because the table below holds pointers to a class that is defined after it.
class WebView;

// The live web views by the index of their record (null once gone), for the steps that speak of
// a web view other than the first.
inline std::vector<WebView*>& web_views_by_record() {
  // A static inside an inline function is one object for the whole library, so every source file
  // that includes this header sees the same table.
  static std::vector<WebView*> views;
  return views;
}

// A reference-counted object with a private destructor, so code outside the class can neither put
// one on the stack nor delete it directly. Its methods record calls and keep handlers, while
// replay and the deliver methods are there to raise the kept events.
class WebView final : public Object<ICoreWebView2_22, ICoreWebView2> {
 public:
  // host: the program's window; engine_window: the engine's own inside it, which takes the
  // keyboard focus; record: the index of the web view's record in the log.
  WebView(HWND host, HWND engine_window, std::size_t record)
      : host_(host), engine_window_(engine_window), record_(record) {
    // The max lets the table grow but never shrink. With one entry and record 2 it grows to three,
    // and index 1 stays null until a web view with that record enters itself.
    web_views_by_record().resize(std::max(web_views_by_record().size(), record + 1));
    web_views_by_record()[record] = this;
  }
  std::size_t record_index() const { return record_; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // The same version number that limits the settings interfaces also hides this one: below 9 the
    // program gets E_NOINTERFACE and has to manage with the plain ICoreWebView2 methods.
    if (iid == kIid<ICoreWebView2_22> && settings_version() < 9) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
  }
// These overrides only fill places in the interface. Where each one sits in the vtable comes from
// the interface's own declaration, not from the order of the lines here.
#define UNUSED_SLOT(number)                                   \
  HRESULT STDMETHODCALLTYPE unused_slot_##number() override { \
    return E_NOTIMPL;                                         \
  }
  UNUSED_SLOT(61)
  UNUSED_SLOT(62)
  UNUSED_SLOT(63)
  UNUSED_SLOT(64)
  UNUSED_SLOT(65)
  UNUSED_SLOT(66)
  UNUSED_SLOT(67)
  UNUSED_SLOT(68)
  UNUSED_SLOT(69)
  UNUSED_SLOT(70)
  UNUSED_SLOT(71)
  UNUSED_SLOT(72)
  UNUSED_SLOT(73)
  UNUSED_SLOT(74)
  UNUSED_SLOT(75)
  UNUSED_SLOT(76)
  UNUSED_SLOT(77)
  UNUSED_SLOT(78)
  UNUSED_SLOT(79)
  UNUSED_SLOT(80)
  UNUSED_SLOT(81)
  UNUSED_SLOT(82)
  UNUSED_SLOT(83)
  UNUSED_SLOT(84)
  UNUSED_SLOT(85)
  UNUSED_SLOT(86)
  UNUSED_SLOT(87)
  UNUSED_SLOT(88)
  UNUSED_SLOT(89)
  UNUSED_SLOT(90)
  UNUSED_SLOT(91)
  UNUSED_SLOT(92)
  UNUSED_SLOT(93)
  UNUSED_SLOT(94)
  UNUSED_SLOT(95)
  UNUSED_SLOT(96)
  UNUSED_SLOT(97)
  UNUSED_SLOT(98)
  UNUSED_SLOT(99)
  UNUSED_SLOT(100)
  UNUSED_SLOT(101)
  UNUSED_SLOT(102)
  UNUSED_SLOT(103)
  UNUSED_SLOT(104)
  UNUSED_SLOT(105)
  UNUSED_SLOT(106)
  UNUSED_SLOT(107)
  UNUSED_SLOT(108)
  UNUSED_SLOT(109)
  UNUSED_SLOT(110)
  UNUSED_SLOT(111)
  UNUSED_SLOT(112)
  UNUSED_SLOT(113)
  UNUSED_SLOT(114)
  UNUSED_SLOT(115)
  UNUSED_SLOT(116)
  UNUSED_SLOT(117)
  UNUSED_SLOT(118)
  UNUSED_SLOT(119)
  UNUSED_SLOT(120)
  UNUSED_SLOT(121)
  UNUSED_SLOT(122)
#undef UNUSED_SLOT
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds kinds) override {
    // Three elements here against two from AddWebResourceRequestedFilter, so the log shows which
    // of the two calls the program used.
    web_view_record(record_)["filters"].push_back(
        json::array({utf8(uri), static_cast<int>(context), static_cast<std::uint32_t>(kinds)}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR, WebResourceContext, WebResourceRequestSourceKinds) NOT_USED()
      KEPT_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, content_loading_,
                 4) HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = new Settings(record_);
    // Each call makes a new Settings object, but all of them write to this web view's record.
    return S_OK;
  }
  // Hands out a fresh copy of the address, which the caller frees with CoTaskMemFree.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = co_copy(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) NOT_USED()
#define UNUSED_EVENT(Name)                                                     \
  HRESULT STDMETHODCALLTYPE add_##Name(UnusedHandler*, EventToken*) override { \
    return E_NOTIMPL;                                                          \
  }                                                                            \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventToken) override {               \
    return E_NOTIMPL;                                                          \
  }
      UNUSED_EVENT(SourceChanged) UNUSED_EVENT(HistoryChanged) UNUSED_EVENT(FrameNavigationStarting)
          UNUSED_EVENT(FrameNavigationCompleted) UNUSED_EVENT(ScriptDialogOpening)
              UNUSED_EVENT(PermissionRequested) UNUSED_EVENT(DocumentTitleChanged)
                  UNUSED_EVENT(ContainsFullScreenElementChanged)
#undef UNUSED_EVENT
                      KEPT_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler,
                                 close_requested_, 8)
                          KEPT_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_,
                                     3) KEPT_EVENT(NewWindowRequested,
                                                   ICoreWebView2NewWindowRequestedEventHandler, new_window_,
                                                   5) KEPT_EVENT(NavigationStarting,
                                                                 ICoreWebView2NavigationStartingEventHandler,
                                                                 navigation_starting_, 6)
                              KEPT_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler,
                                         navigation_completed_, 7) HRESULT STDMETHODCALLTYPE
      AddScriptToExecuteOnDocumentCreated(
          LPCWSTR script,
          ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    // The script is logged at once, but the completion waits for a later timer tick, so the
    // program sees its handler called only after this method has returned. The reference captured
    // in the task keeps the handler alive until then.
    web_view_record(record_)["scripts"].push_back(utf8(script));
    auto done = ComRef<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::retain(handler);
    post([done] { done->Invoke(S_OK, L"script"); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR)
      NOT_USED() HRESULT STDMETHODCALLTYPE
      ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    // Every script goes into the log's common list. It is also added to the current step's record,
    // but only if that record already has a "scripts" entry, so other steps do not gain one.
    log()["executed_scripts"].push_back(utf8(script));
    if (current_step && step_record(*current_step).contains("scripts"))
      step_record(*current_step)["scripts"].push_back(utf8(script));
    auto done = ComRef<ICoreWebView2ExecuteScriptCompletedHandler>::retain(handler);
    // The caller may pass no handler, so it is tested inside the task. The result is the text
    // null, which is how JSON writes a script result without a value.
    post([done] {
      if (done) done->Invoke(S_OK, L"null");
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CapturePreview(int, IStream*, UnusedHandler*) NOT_USED() HRESULT STDMETHODCALLTYPE
      Reload() override {
    // A missing count reads as 0, so the first reload writes 1 and the second 2. Without any
    // reload the key stays absent.
    log()["reloads"] = log().value("reloads", 0) + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      PostWebMessageAsString(LPCWSTR) NOT_USED()
          KEPT_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, message_,
                     2) HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, UnusedHandler*)
              NOT_USED() HRESULT STDMETHODCALLTYPE
      get_BrowserProcessId(UINT32*) NOT_USED() HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL*)
          NOT_USED() HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE
      GoBack() NOT_USED() HRESULT STDMETHODCALLTYPE GoForward() NOT_USED() HRESULT STDMETHODCALLTYPE
      GetDevToolsProtocolEventReceiver(LPCWSTR, IUnknown**) NOT_USED() HRESULT STDMETHODCALLTYPE Stop()
          NOT_USED() HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) NOT_USED() HRESULT STDMETHODCALLTYPE
      AddHostObjectToScript(LPCWSTR, VARIANT*) NOT_USED() HRESULT STDMETHODCALLTYPE
      RemoveHostObjectFromScript(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE OpenDevToolsWindow()
          NOT_USED() HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL*)
              NOT_USED() HRESULT STDMETHODCALLTYPE
      add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                               EventToken* token) override {
    // Not made with KEPT_EVENT because removal differs: the handler is set aside instead of
    // released. This registration is not written to "events" either.
    requested_ = ComRef<ICoreWebView2WebResourceRequestedEventHandler>::retain(handler);
    token->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken) override {
    // Moving the reference keeps the program's handler object alive after the program has removed
    // it.
    removed_requested_ = std::move(requested_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) override {
    web_view_record(record_)["filters"].push_back(json::array({utf8(uri), static_cast<int>(context)}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, WebResourceContext) NOT_USED()

      void replay(const json& step, std::size_t index);
  void deliver_while_closing();

 private:
  // The handler is a parameter because two may be held: the registered one and the one set aside
  // on removal.
  void deliver_request(const json& request, std::size_t index,
                       const ComRef<ICoreWebView2WebResourceRequestedEventHandler>& handler,
                       bool bulk = false);
  void deliver_many(const json& step, std::size_t index);

  // Plain window handles that this class does not own; the destructor leaves both windows alone.
  HWND host_;
  HWND engine_window_;
  // Indexes both the log's records and the table of live web views, so it must stay the same for
  // the object's whole life.
  std::size_t record_;
  std::string source_;
  bool replaying_ = false;
  ComRef<ICoreWebView2WebResourceRequestedEventHandler> requested_;
  // A request the engine had already taken from the page when the web view began to close
  // still reaches the handler registered when it was taken.
  ComRef<ICoreWebView2WebResourceRequestedEventHandler> removed_requested_;
  // Steps are held by value, each with its index, so they do not depend on the JSON they were
  // copied from.
  std::vector<std::pair<json, std::size_t>> closing_steps_;
  // Each of these references is empty until the program registers for the event, and empty again
  // after it removes the handler.
  ComRef<ICoreWebView2WebMessageReceivedEventHandler> message_;
  ComRef<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  ComRef<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  ComRef<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  ComRef<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  ComRef<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  ComRef<ICoreWebView2WindowCloseRequestedEventHandler> close_requested_;

  ~WebView() override {
    // The entry is set to null, not erased, because erasing would shift the later ones: when web
    // view 1 goes, web view 2 must still be found at index 2. Whoever reads the table has to check
    // for null.
    web_views_by_record()[record_] = nullptr;
  }
};

#undef KEPT_EVENT

}  // namespace standin
