// A scripted stand-in for the web engine's runtime: its client library,
// EmbeddedBrowserWebView.dll, which the Wine tests put in a runtime folder registered as a real
// install is. It implements the program's declarations of the engine's interfaces,
// writes what the program asked of it to a JSON log (NOVRA_STANDIN_LOG), and once the
// program has navigated, replays the steps of a scenario file (NOVRA_STANDIN_SCENARIO):
// intercepted requests, page messages and a close of the window, one per timer tick, on
// the program's own thread as the engine would. It also logs what the program made of each
// step: whether it opened a request's body and how much of it it read, the scripts it ran,
// and how far the process's resident peak grew while the program handled the step.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/webview2/com_object.h"
#include "platform/win32/webview2/com_ref.h"
#include "tests/win32/standin/navigation_starting.h"
// clang-format off
#include <psapi.h>
// clang-format on

using namespace novra::webview2;
using nlohmann::json;

namespace {

// ---- text and log --------------------------------------------------------------------------

std::string utf8(LPCWSTR wide) {
  if (wide == nullptr) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
  return result;
}

LPWSTR co_copy(const std::string& text) {
  const std::wstring value = wide(text);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((value.size() + 1) * sizeof(wchar_t)));
  if (copy != nullptr) std::memcpy(copy, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
  return copy;
}

std::string take(LPWSTR text) {
  std::string value = utf8(text);
  CoTaskMemFree(text);
  return value;
}

json& log() {
  static json record = {
      {"settings", json::array()},    {"focus_moves", 0},         {"parent_moves", 0},
      {"bulk_no_reply_answers", 0},   {"filters", json::array()}, {"scripts", json::array()},
      {"navigations", json::array()}, {"bounds", json::array()},  {"executed_scripts", json::array()},
      {"steps", json::array()},       {"closed", false}};
  return record;
}

// An older runtime (NOVRA_STANDIN_SETTINGS_VERSION below 9) offers neither the filters with
// request source kinds nor the switch for external drops.
int settings_version() {
  const char* limit = std::getenv("NOVRA_STANDIN_SETTINGS_VERSION");
  return limit != nullptr ? std::atoi(limit) : 9;
}

// How the engine's start goes, from NOVRA_STANDIN_START: "close" (the user closes the window
// while the engine starts), "environment_without_interface" (the object handed over as the
// environment does not answer for its interface), "drop_switch_fails" (the switch for external
// drops fails).
bool start_is(std::string_view variant) {
  const char* start = std::getenv("NOVRA_STANDIN_START");
  return start != nullptr && std::string_view(start) == variant;
}

// Requests whose deferral the program took and has not completed, and how they ended.
struct DeferralCounts {
  long outstanding = 0;
  long most_outstanding = 0;
  long settled = 0;          // completed with an answer
  long sent_to_network = 0;  // completed without one: the engine would send the request on
  long alive_requests = 0;   // request objects the program still holds
};
DeferralCounts deferrals;

void save_log() {
  const char* path = std::getenv("NOVRA_STANDIN_LOG");
  if (path == nullptr) return;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << log().dump(2) << '\n';
}

std::string stream_text(IStream* stream) {
  std::string text;
  if (stream == nullptr) return text;
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  char chunk[4096];
  ULONG count = 0;
  while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &count)) && count > 0) text.append(chunk, count);
  return text;
}

// The step being replayed, to which the program's answers are logged.
std::optional<std::size_t> current_step;

json& step_record(std::size_t index) {
  return log()["steps"][index];
}

// ---- memory --------------------------------------------------------------------------------

SIZE_T resident(bool peak) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

// How far the process's resident peak grows while `run` runs. Ballast first brings the
// resident size up to the peak of earlier steps, so whatever the program touches meanwhile
// raises the peak by as much.
std::size_t peak_growth(const std::function<void()>& run) {
  const SIZE_T ballast_size = resident(true) - resident(false) + (SIZE_T{1} << 20);
  void* ballast = VirtualAlloc(nullptr, ballast_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (ballast != nullptr) std::memset(ballast, 1, ballast_size);
  const SIZE_T before = resident(true);
  run();
  const SIZE_T after = resident(true);
  if (ballast != nullptr) VirtualFree(ballast, 0, MEM_RELEASE);
  return after > before ? after - before : 0;
}

// ---- tasks on the program's thread ---------------------------------------------------------

std::deque<std::function<void()>>& tasks() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

// Set while a task runs the message loop itself: the next tasks wait until it has ended.
bool task_running = false;

void CALLBACK run_next_task(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (tasks().empty()) return;
  if (task_running) {
    SetTimer(nullptr, 0, 10, run_next_task);
    return;
  }
  auto task = std::move(tasks().front());
  tasks().pop_front();
  task_running = true;
  task();
  task_running = false;
  save_log();
}

void post(std::function<void()> task, UINT delay = 10) {
  tasks().push_back(std::move(task));
  SetTimer(nullptr, 0, delay, run_next_task);
}

// ---- COM objects ---------------------------------------------------------------------------

// One object answering Interface and the interfaces it extends (Also...).
template <typename Interface, typename... Also>
using Object = ComObject<Interface, Also...>;

template <typename T, typename... Args>
ComRef<T> make(Args&&... args) {
  return ComRef<T>::adopt(new T(std::forward<Args>(args)...));
}

#define NOT_USED(...) \
  override {          \
    return E_NOTIMPL; \
  }

// Shared by a request's event arguments and its deferral.
struct RequestState {
  bool responded = false;
  bool bulk = false;  // one of many: counted only, not logged one by one
};

class Deferral final : public Object<ICoreWebView2Deferral> {
 public:
  Deferral(std::size_t step, std::shared_ptr<RequestState> state) : step_(step), state_(std::move(state)) {
    deferrals.most_outstanding = std::max(deferrals.most_outstanding, ++deferrals.outstanding);
  }
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (completed_) return E_UNEXPECTED;
    completed_ = true;
    --deferrals.outstanding;
    ++(state_->responded ? deferrals.settled : deferrals.sent_to_network);
    if (state_->bulk) return S_OK;
    log()["steps"][step_]["completed"] = true;
    save_log();
    return S_OK;
  }

 private:
  ~Deferral() override {
    if (!completed_) --deferrals.outstanding;
  }
  std::size_t step_;
  std::shared_ptr<RequestState> state_;
  bool completed_ = false;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What a request's body stream hands out: its text, or `size` bytes of 'x' made as they are
// read (so an over-cap body costs the stand-in nothing); once `fails_after` bytes are out, a
// read fails.
struct BodyScript {
  std::string text;
  std::size_t size = 0;
  std::optional<std::size_t> fails_after;
};

class BodyStream final : public IStream {
 public:
  BodyStream(BodyScript script, std::size_t step) : script_(std::move(script)), step_(step) {
    if (script_.size == 0) script_.size = script_.text.size();
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG wanted, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (script_.fails_after && at_ >= *script_.fails_after) return STG_E_READFAULT;
    const std::size_t end = script_.fails_after ? std::min(script_.size, *script_.fails_after) : script_.size;
    const std::size_t count = std::min<std::size_t>(wanted, end - at_);
    if (at_ < script_.text.size()) {
      std::memcpy(buffer, script_.text.data() + at_, count);
    } else {
      std::memset(buffer, 'x', count);
    }
    at_ += count;
    step_record(step_)["body_bytes_read"] = at_;
    if (read != nullptr) *read = static_cast<ULONG>(count);
    return count < wanted ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  ~BodyStream() = default;
  BodyScript script_;
  std::size_t step_;
  std::size_t at_ = 0;
  std::atomic<ULONG> references_{1};
};

class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    if (at_ >= headers_.size()) return E_INVALIDARG;
    *name = co_copy(headers_[at_].first);
    *value = co_copy(headers_[at_].second);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
    *has = at_ < headers_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override {
    if (at_ < headers_.size()) ++at_;
    *has_next = at_ < headers_.size();
    return S_OK;
  }

 private:
  HeaderList headers_;
  std::size_t at_ = 0;
};

class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR, LPWSTR*) NOT_USED() HRESULT STDMETHODCALLTYPE
      GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**) NOT_USED() HRESULT STDMETHODCALLTYPE
      Contains(LPCWSTR, BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR, LPCWSTR)
          NOT_USED() HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override {
    *iterator = new HeaderIterator(headers_);
    return S_OK;
  }

 private:
  HeaderList headers_;
};

class Request final : public Object<ICoreWebView2WebResourceRequest> {
 public:
  Request(std::string method, std::string uri, HeaderList headers, BodyScript body, std::size_t step)
      : method_(std::move(method)),
        uri_(std::move(uri)),
        headers_(std::move(headers)),
        body_(std::move(body)),
        step_(step) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_copy(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_Method(LPWSTR* method) override {
    *method = co_copy(method_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_Content(IStream** content) override {
    step_record(step_)["content_opened"] = true;
    const bool empty = body_.text.empty() && body_.size == 0;
    *content = empty ? nullptr : new BodyStream(body_, step_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    *headers = new RequestHeaders(headers_);
    return S_OK;
  }

 private:
  std::string method_, uri_;
  HeaderList headers_;
  BodyScript body_;
  std::size_t step_;
};

class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, std::string reason, std::string headers)
      : body_(stream_text(content)),
        status_(status),
        reason_(std::move(reason)),
        headers_(std::move(headers)) {}
  json record() const {
    json record = {{"status", status_},
                   {"reason", reason_},
                   {"headers", headers_},
                   {"body", body_},
                   {"body_size", body_.size()}};
    return record;
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) NOT_USED() HRESULT STDMETHODCALLTYPE put_Content(IStream*)
      NOT_USED() HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**)
          NOT_USED() HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_ReasonPhrase(LPWSTR* reason) override {
    *reason = co_copy(reason_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) NOT_USED()

      private : std::string body_;
  int status_;
  std::string reason_, headers_;
};

class RequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  RequestedArgs(ComRef<ICoreWebView2WebResourceRequest> request, std::size_t step, bool bulk)
      : request_(std::move(request)), step_(step), state_(std::make_shared<RequestState>()) {
    state_->bulk = bulk;
    ++deferrals.alive_requests;
  }
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = request_.get();
    request_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse**)
      NOT_USED() HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    state_->responded = true;
    json record = static_cast<Response*>(response)->record();
    if (state_->bulk) {
      if (record["status"] == 204 && record["body_size"] == 0)
        log()["bulk_no_reply_answers"] = log()["bulk_no_reply_answers"].get<long>() + 1;
      return S_OK;
    }
    log()["steps"][step_]["response"] = std::move(record);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    if (!state_->bulk) log()["steps"][step_]["deferred"] = true;
    *deferral = new Deferral(step_, state_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(WebResourceContext* context) override {
    *context = kWebResourceContextAll;
    return S_OK;
  }

 private:
  ~RequestedArgs() override { --deferrals.alive_requests; }
  ComRef<ICoreWebView2WebResourceRequest> request_;
  std::size_t step_;
  std::shared_ptr<RequestState> state_;
};

// A message as the page posted it: UTF-16 text, which may hold U+0000 and lone surrogates.
// Both of the engine's forms of it (the plain string, which ends at the first U+0000, and the
// JSON form) are made before the program is handed it and handed over on the first ask as the
// engine's own allocations, so that the program's handling of a large text can be told from
// the making of it. The first read can run a scripted event first: something that happens
// while the message is on its way.
class MessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::string source, const std::wstring& text, std::function<void()> while_read)
      : source_(std::move(source)),
        as_string_(co_copy_wide(text)),
        as_json_(co_copy_wide(json_form(text))),
        while_read_(std::move(while_read)) {}
  ~MessageArgs() override {
    CoTaskMemFree(as_string_);
    CoTaskMemFree(as_json_);
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    *source = co_copy(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override {
    return hand_over(as_json_, value);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    return hand_over(as_string_, value);
  }

 private:
  HRESULT hand_over(LPWSTR& prepared, LPWSTR* value) {
    if (auto event = std::exchange(while_read_, nullptr)) event();
    *value = std::exchange(prepared, nullptr);
    return *value != nullptr ? S_OK : E_FAIL;
  }
  static LPWSTR co_copy_wide(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return copy;
  }
  // As a page's script would write the string: control characters and lone surrogates
  // escaped, everything else as it is.
  static std::wstring json_form(const std::wstring& text) {
    std::wstring form = L"\"";
    form.reserve(text.size() + 2);
    for (std::size_t at = 0; at < text.size(); ++at) {
      const wchar_t unit = text[at];
      const bool high = unit >= 0xD800 && unit <= 0xDBFF;
      const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
      if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
        form += unit;
        form += text[++at];
      } else if (unit == L'"' || unit == L'\\') {
        form += L'\\';
        form += unit;
      } else if (unit < 0x20 || high || low) {
        static constexpr wchar_t digits[] = L"0123456789abcdef";
        form += L"\\u";
        for (int shift = 12; shift >= 0; shift -= 4) form += digits[(unit >> shift) & 0xF];
      } else {
        form += unit;
      }
    }
    return form + L"\"";
  }

  std::string source_;
  LPWSTR as_string_ = nullptr;
  LPWSTR as_json_ = nullptr;
  std::function<void()> while_read_;
};

// A page's request for a window of its own, and what the program made of it.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::string uri, json& record) : uri_(std::move(uri)), record_(record) {
    record_["handled"] = false;
    record_["new_window_given"] = false;
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_copy(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override {
    record_["new_window_given"] = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2**) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_Handled(BOOL handled) override {
    if (record_.value("engine_refuses_handling", false)) return E_FAIL;
    record_["handled"] = handled != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*)
      NOT_USED() HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**)
          NOT_USED() HRESULT STDMETHODCALLTYPE get_WindowFeatures(IUnknown**) NOT_USED()

              private : std::string uri_;
  json& record_;
};

// A failed process of the engine, of the kind the step names.
class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(int kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) override {
    *kind = static_cast<ProcessFailedKind>(kind_);
    return S_OK;
  }

 private:
  int kind_;
};

class Settings final : public Object<ICoreWebView2Settings9, ICoreWebView2Settings, ICoreWebView2Settings2,
                                     ICoreWebView2Settings3, ICoreWebView2Settings4, ICoreWebView2Settings5,
                                     ICoreWebView2Settings6, ICoreWebView2Settings7, ICoreWebView2Settings8> {
 public:
  // An older runtime offers the settings interfaces only up to NOVRA_STANDIN_SETTINGS_VERSION.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    static const GUID* const versions[] = {&kIid<ICoreWebView2Settings2>, &kIid<ICoreWebView2Settings3>,
                                           &kIid<ICoreWebView2Settings4>, &kIid<ICoreWebView2Settings5>,
                                           &kIid<ICoreWebView2Settings6>, &kIid<ICoreWebView2Settings7>,
                                           &kIid<ICoreWebView2Settings8>, &kIid<ICoreWebView2Settings9>};
    const char* limit = std::getenv("NOVRA_STANDIN_SETTINGS_VERSION");
    const int newest = limit != nullptr ? std::atoi(limit) : 9;
    for (int version = 2; version <= 9; ++version) {
      if (iid == *versions[version - 2] && version > newest) {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
      }
    }
    return ComObject::QueryInterface(iid, object);
  }
#define SETTING(Name)                                                  \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL*) override {               \
    return E_NOTIMPL;                                                  \
  }                                                                    \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {          \
    log()["settings"].push_back(json::array({#Name, value != FALSE})); \
    return S_OK;                                                       \
  }
  SETTING(IsScriptEnabled)
  SETTING(IsWebMessageEnabled)
  SETTING(AreDefaultScriptDialogsEnabled)
  SETTING(IsStatusBarEnabled)
  SETTING(AreDevToolsEnabled)
  SETTING(AreDefaultContextMenusEnabled)
  SETTING(AreHostObjectsAllowed)
  SETTING(IsZoomControlEnabled)
  SETTING(IsBuiltInErrorPageEnabled)
  SETTING(AreBrowserAcceleratorKeysEnabled)
  SETTING(IsPasswordAutosaveEnabled)
  SETTING(IsGeneralAutofillEnabled)
  SETTING(IsPinchZoomEnabled)
  SETTING(IsSwipeNavigationEnabled)
  SETTING(IsReputationCheckingRequired)
  SETTING(IsNonClientRegionSupportEnabled)
#undef SETTING
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_UserAgent(LPCWSTR value) override {
    log()["settings"].push_back(json::array({"UserAgent", utf8(value)}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HiddenPdfToolbarItems(int*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_HiddenPdfToolbarItems(int) NOT_USED()
};

class WebView;
HWND the_host = nullptr;
// The engine's own child window inside the host, which takes the keyboard focus.
HWND the_engine_window = nullptr;

// Another program's window, on a thread (and so an input queue) of its own, until the holder goes.
class OtherProgramWindow {
 public:
  OtherProgramWindow() {
    thread_ = CreateThread(nullptr, 0, run, this, 0, &thread_id_);
    if (thread_ != nullptr) WaitForSingleObject(ready_, 10000);
  }
  ~OtherProgramWindow() {
    if (thread_ == nullptr) return;
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
  HWND window() const { return window_; }

 private:
  static DWORD WINAPI run(void* self_pointer) {
    auto* self = static_cast<OtherProgramWindow*>(self_pointer);
    self->window_ = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetEvent(self->ready_);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(self->window_);
    return 0;
  }
  HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window_ = nullptr;
  DWORD thread_id_ = 0;
  HANDLE thread_ = nullptr;
};

// Runs the program's message loop until `done` holds, for at most ten seconds.
template <typename Condition>
bool run_loop_until(Condition done) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

// The user brings the window back after it lost the focus to another window: by activating it
// (a click on its frame, after another window of the program, such as a popup, was active), by
// restoring it from the taskbar after it was minimised and another program came to the front,
// or from another program through the task switcher (Alt+Tab). Logs where the keyboard focus
// was before and is afterwards.
void bring_back(const std::string& how, json& record) {
  const int moves_before = log()["focus_moves"].get<int>();
  if (how == "activation") {
    HWND other = CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
                                 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetActiveWindow(other);
    record["focus_in_engine_before"] = GetFocus() == the_engine_window;
    SetActiveWindow(the_host);
    DestroyWindow(other);
  } else {
    const OtherProgramWindow other;
    if (how == "restore") {
      SendMessageW(the_host, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      record["minimised"] = IsIconic(the_host) != FALSE;
    }
    SetForegroundWindow(other.window());
    record["other_program_in_front"] = run_loop_until(
        [&] { return GetForegroundWindow() == other.window() && GetActiveWindow() != the_host; });
    record["focus_in_engine_before"] = GetFocus() == the_engine_window;
    if (how == "restore") {
      SendMessageW(the_host, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
      SetForegroundWindow(the_host);
    }
    record["back_in_front"] =
        run_loop_until([] { return GetActiveWindow() == the_host && GetFocus() != nullptr; });
  }
  record["focus_in_engine"] = GetFocus() == the_engine_window;
  record["focus_moves"] = log()["focus_moves"].get<int>() - moves_before;
}

// An event whose handler the stand-in keeps, to call it when the scenario says.
#define KEPT_EVENT(Name, Handler, member, number)                                      \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventToken* token) override { \
    member = ComRef<Handler>::retain(handler);                                         \
    token->value = number;                                                             \
    return S_OK;                                                                       \
  }                                                                                    \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventToken) override {                       \
    member.reset();                                                                    \
    return S_OK;                                                                       \
  }

class WebView final : public Object<ICoreWebView2_22, ICoreWebView2> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == kIid<ICoreWebView2_22> && settings_version() < 9) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
  }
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
    log()["filters"].push_back(
        json::array({utf8(uri), static_cast<int>(context), static_cast<std::uint32_t>(kinds)}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR, WebResourceContext, WebResourceRequestSourceKinds) NOT_USED()
      KEPT_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, content_loading_,
                 4) HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = new Settings();
    return S_OK;
  }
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
                  UNUSED_EVENT(ContainsFullScreenElementChanged) UNUSED_EVENT(WindowCloseRequested)
#undef UNUSED_EVENT
                      KEPT_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_, 3)
                          KEPT_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler,
                                     new_window_, 5) KEPT_EVENT(NavigationStarting,
                                                                ICoreWebView2NavigationStartingEventHandler,
                                                                navigation_starting_, 6)
                              KEPT_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler,
                                         navigation_completed_, 7) HRESULT STDMETHODCALLTYPE
      AddScriptToExecuteOnDocumentCreated(
          LPCWSTR script,
          ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    log()["scripts"].push_back(utf8(script));
    auto done = ComRef<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::retain(handler);
    post([done] { done->Invoke(S_OK, L"script"); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR)
      NOT_USED() HRESULT STDMETHODCALLTYPE
      ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    log()["executed_scripts"].push_back(utf8(script));
    if (current_step && step_record(*current_step).contains("scripts"))
      step_record(*current_step)["scripts"].push_back(utf8(script));
    auto done = ComRef<ICoreWebView2ExecuteScriptCompletedHandler>::retain(handler);
    post([done] {
      if (done) done->Invoke(S_OK, L"null");
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CapturePreview(int, IStream*, UnusedHandler*) NOT_USED() HRESULT STDMETHODCALLTYPE
      Reload() override {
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
    requested_ = ComRef<ICoreWebView2WebResourceRequestedEventHandler>::retain(handler);
    token->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken) override {
    removed_requested_ = std::move(requested_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) override {
    log()["filters"].push_back(json::array({utf8(uri), static_cast<int>(context)}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, WebResourceContext) NOT_USED()

      void replay(const json& step, std::size_t index);
  void deliver_while_closing();

 private:
  void deliver_request(const json& request, std::size_t index,
                       const ComRef<ICoreWebView2WebResourceRequestedEventHandler>& handler,
                       bool bulk = false);
  void deliver_many(const json& step, std::size_t index);

  std::string source_;
  bool replaying_ = false;
  ComRef<ICoreWebView2WebResourceRequestedEventHandler> requested_;
  // A request the engine had already taken from the page when the web view began to close
  // still reaches the handler registered when it was taken.
  ComRef<ICoreWebView2WebResourceRequestedEventHandler> removed_requested_;
  std::vector<std::pair<json, std::size_t>> closing_steps_;
  ComRef<ICoreWebView2WebMessageReceivedEventHandler> message_;
  ComRef<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  ComRef<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  ComRef<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  ComRef<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  ComRef<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
};

// The invoke key as the bridge start-up script holds it, for the steps that must carry it.
std::string invoke_key() {
  static constexpr std::string_view marker = "const invokeKey = ";
  for (const auto& script : log()["scripts"]) {
    const std::string text = script.get<std::string>();
    const auto at = text.find(marker);
    if (at == std::string::npos) continue;
    const auto start = at + marker.size();
    return json::parse(text.substr(start, text.find(';', start) - start)).get<std::string>();
  }
  return {};
}

std::string with_key(std::string text) {
  static constexpr std::string_view placeholder = "{invoke_key}";
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
    text.replace(at, placeholder.size(), invoke_key());
  return text;
}

// The scenario names the characters a page can post but a JSON file cannot hold as text:
// U+0000 and a lone surrogate.
std::wstring page_text(std::wstring text) {
  static const std::pair<std::wstring_view, wchar_t> names[] = {{L"{nul}", L'\0'},
                                                                {L"{lone_surrogate}", wchar_t{0xDC00}}};
  for (const auto& [name, unit] : names)
    for (auto at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1))
      text.replace(at, name.size(), 1, unit);
  return text;
}

void WebView::deliver_request(const json& request, std::size_t index,
                              const ComRef<ICoreWebView2WebResourceRequestedEventHandler>& handler,
                              bool bulk) {
  json scratch;
  json& record = bulk ? scratch : step_record(index);
  HeaderList headers;
  for (const auto& header : request.value("headers", json::array()))
    headers.emplace_back(header[0].get<std::string>(), with_key(header[1].get<std::string>()));
  BodyScript body{.text = request.value("body", ""),
                  .size = request.value("body_bytes", std::size_t{0}),
                  .fails_after = std::nullopt};
  if (request.contains("body_fails_after")) body.fails_after = request["body_fails_after"].get<std::size_t>();
  auto made = make<Request>(request.value("method", "GET"), request["uri"].get<std::string>(),
                            std::move(headers), std::move(body), index);
  record["deferred"] = false;
  record["completed"] = false;
  record["content_opened"] = false;
  record["body_bytes_read"] = 0;
  auto args = make<RequestedArgs>(ComRef<ICoreWebView2WebResourceRequest>::retain(made.get()), index, bulk);
  // Held for the call, as the engine holds a handler it is calling.
  auto held = handler;
  if (!held) return;
  if (bulk) {
    held->Invoke(this, args.get());
  } else {
    record["peak_growth"] = peak_growth([&] { held->Invoke(this, args.get()); });
  }
}

// Many requests the program leaves unanswered: what it holds stays bounded.
void WebView::deliver_many(const json& step, std::size_t index) {
  json& record = step_record(index);
  const std::size_t count = step["count"].get<std::size_t>();
  const long alive_before = deferrals.alive_requests;
  const SIZE_T bytes_before = resident(false);
  for (std::size_t sent = 0; sent < count; ++sent) deliver_request(step["request"], index, requested_, true);
  record["requests"] = count;
  record["alive_requests_growth"] = deferrals.alive_requests - alive_before;
  record["resident_growth"] = static_cast<long long>(resident(false)) - static_cast<long long>(bytes_before);
  record["most_outstanding"] = deferrals.most_outstanding;
  record["outstanding"] = deferrals.outstanding;
  record["no_reply_answers"] = log()["bulk_no_reply_answers"];
  record["sent_to_network"] = deferrals.sent_to_network;
}

void WebView::replay(const json& step, std::size_t index) {
  json& record = step_record(index);
  record["name"] = step.value("name", "");
  current_step = index;
  if (step.contains("request")) {
    deliver_request(step["request"], index, requested_);
  } else if (step.contains("message")) {
    const json& message = step["message"];
    const std::string source = message["source"].get<std::string>();
    std::wstring text;
    if (message.contains("repeat")) {
      const std::wstring unit = wide(message["repeat"]["unit"].get<std::string>());
      text.assign(message["repeat"]["count"].get<std::size_t>(), unit.empty() ? L'x' : unit[0]);
    } else {
      text = page_text(wide(with_key(message["text"].get<std::string>())));
    }
    std::function<void()> while_read;
    const std::string event = message.value("while_read", "");
    if (event == "new_document") {
      while_read = [this, index] {
        step_record(index)["new_document_while_read"] = true;
        if (auto held = content_loading_) held->Invoke(this, nullptr);
      };
    } else if (event == "navigation_starts") {
      while_read = [this, index] {
        step_record(index)["navigation_started_while_read"] = true;
        if (auto held = navigation_starting_) held->Invoke(this, nullptr);
      };
    } else if (event == "close") {
      while_read = [index] {
        step_record(index)["closed_while_read"] = true;
        SendMessageW(the_host, WM_CLOSE, 0, 0);
      };
    }
    // A navigation started earlier ends without a new document (cancelled, or a download).
    if (message.value("after", "") == "navigation_ends") {
      record["navigation_ended_before"] = true;
      if (auto held = navigation_completed_) held->Invoke(this, nullptr);
    }
    auto args = make<MessageArgs>(source, text, std::move(while_read));
    text = std::wstring();
    record["scripts"] = json::array();
    if (auto held = message_) record["peak_growth"] = peak_growth([&] { held->Invoke(this, args.get()); });
  } else if (step.contains("new_window")) {
    // The page the engine shows (the wallet service's) is the opener.
    record["engine_refuses_handling"] = step["new_window"].value("refuse_handling", false);
    auto args = make<NewWindowArgs>(step["new_window"]["uri"].get<std::string>(), record);
    if (auto held = new_window_) held->Invoke(this, args.get());
  } else if (step.contains("navigation_starting")) {
    // A top-level navigation the page starts; one that goes ahead ends here without a document.
    const json& navigation = step["navigation_starting"];
    auto args = make<standin::NavigationStartingArgs>(wide(navigation["uri"].get<std::string>()),
                                                      navigation.value("redirected", false), record);
    if (auto held = navigation_starting_) held->Invoke(this, args.get());
    if (!args->cancelled())
      if (auto held = navigation_completed_) held->Invoke(this, nullptr);
  } else if (step.contains("pause_ms")) {
    // Time passes with nothing for the program to do.
    Sleep(step["pause_ms"].get<DWORD>());
  } else if (step.contains("many")) {
    deliver_many(step["many"], index);
  } else if (step.contains("process_failed")) {
    // Each kind in turn, as often as the step says (the engine repeats some while they last).
    const int reloads_before = log().value("reloads", 0);
    for (const json& kind : step["process_failed"])
      if (auto held = process_failed_) held->Invoke(this, make<ProcessFailedArgs>(kind.get<int>()).get());
    // A dialog offering a reload would hold the step here until the test's time runs out.
    record["reloads"] = log().value("reloads", 0) - reloads_before;
  } else if (step.value("new_document", false)) {
    // The top frame's document is replaced: what the old one left held is settled.
    record["outstanding_before"] = deferrals.outstanding;
    if (auto held = content_loading_) held->Invoke(this, nullptr);
    record["outstanding_after"] = deferrals.outstanding;
    record["sent_to_network"] = deferrals.sent_to_network;
  } else if (step.contains("bring_back")) {
    bring_back(step["bring_back"].get<std::string>(), record);
  } else if (step.value("move", false)) {
    const int before = log()["parent_moves"].get<int>();
    RECT frame{};
    GetWindowRect(the_host, &frame);
    SetWindowPos(the_host, nullptr, frame.left + 40, frame.top + 30, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    record["moved_by_position"] = log()["parent_moves"].get<int>() - before;
    SendMessageW(the_host, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&frame));
    record["moved_by_dragging"] =
        log()["parent_moves"].get<int>() - before - record["moved_by_position"].get<int>();
  } else if (step.value("close", false)) {
    PostMessageW(the_host, WM_CLOSE, 0, 0);
  }
  current_step.reset();
}

void WebView::deliver_while_closing() {
  for (const auto& [step, index] : closing_steps_) {
    step_record(index)["name"] = step.value("name", "");
    step_record(index)["delivered_while_closing"] = true;
    current_step = index;
    deliver_request(step["request"], index, requested_ ? requested_ : removed_requested_);
    current_step.reset();
  }
  closing_steps_.clear();
}

HRESULT STDMETHODCALLTYPE WebView::Navigate(LPCWSTR uri) {
  source_ = utf8(uri);
  log()["navigations"].push_back(source_);
  if (replaying_) return S_OK;
  log()["focus_in_engine_at_first_navigation"] = GetFocus() == the_engine_window;
  replaying_ = true;
  const char* path = std::getenv("NOVRA_STANDIN_SCENARIO");
  if (path == nullptr) return S_OK;
  std::ifstream file(path, std::ios::binary);
  const json scenario = json::parse(file, nullptr, false);
  if (!scenario.is_array()) return S_OK;
  for (std::size_t index = 0; index < scenario.size(); ++index) {
    log()["steps"].push_back(json::object());
    if (scenario[index].value("when", "") == "closing") {
      closing_steps_.emplace_back(scenario[index], index);
    } else {
      post([this, step = scenario[index], index] { replay(step, index); }, 50);
    }
  }
  return S_OK;
}

#undef KEPT_EVENT

class Controller final : public Object<ICoreWebView2Controller4, ICoreWebView2Controller,
                                       ICoreWebView2Controller2, ICoreWebView2Controller3> {
 public:
  // The engine draws into a child window of its own inside the parent.
  explicit Controller(HWND parent)
      : parent_(parent),
        child_(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr)) {
    the_engine_window = child_;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == kIid<ICoreWebView2Controller4> && settings_version() < 9) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override {
    log()["focus_moves"] = log()["focus_moves"].get<int>() + 1;
    log()["focus_reason"] = reason;
    SetFocus(child_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    log()["parent_moves"] = log()["parent_moves"].get<int>() + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(std::uint32_t*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_DefaultBackgroundColor(std::uint32_t) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_RasterizationScale(double*) NOT_USED() HRESULT STDMETHODCALLTYPE put_RasterizationScale(double)
          NOT_USED() HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL*)
              NOT_USED() HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL)
                  NOT_USED() HRESULT STDMETHODCALLTYPE
      add_RasterizationScaleChanged(UnusedHandler*, EventToken*) NOT_USED() HRESULT STDMETHODCALLTYPE
      remove_RasterizationScaleChanged(EventToken) NOT_USED() HRESULT STDMETHODCALLTYPE get_BoundsMode(int*)
          NOT_USED() HRESULT STDMETHODCALLTYPE put_BoundsMode(int) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_AllowExternalDrop(BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_AllowExternalDrop(BOOL allow) override {
    if (start_is("drop_switch_fails")) return E_UNEXPECTED;
    log()["external_drop"] = allow != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_IsVisible(BOOL visible) override {
    log()["visible"] = visible != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_Bounds(RECT bounds) override {
    log()["bounds"].push_back(json::array({bounds.left, bounds.top, bounds.right, bounds.bottom}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_ZoomFactor(double) NOT_USED() HRESULT STDMETHODCALLTYPE
      add_ZoomFactorChanged(UnusedHandler*, EventToken*) NOT_USED() HRESULT STDMETHODCALLTYPE
      remove_ZoomFactorChanged(EventToken) NOT_USED() HRESULT STDMETHODCALLTYPE
      SetBoundsAndZoomFactor(RECT, double) NOT_USED() HRESULT STDMETHODCALLTYPE
      add_MoveFocusRequested(UnusedHandler*, EventToken*) NOT_USED() HRESULT STDMETHODCALLTYPE
      remove_MoveFocusRequested(EventToken) NOT_USED() HRESULT STDMETHODCALLTYPE
      add_GotFocus(UnusedHandler*, EventToken*) NOT_USED() HRESULT STDMETHODCALLTYPE
      remove_GotFocus(EventToken) NOT_USED() HRESULT STDMETHODCALLTYPE
      add_LostFocus(UnusedHandler*, EventToken*) NOT_USED() HRESULT STDMETHODCALLTYPE
      remove_LostFocus(EventToken) NOT_USED() HRESULT STDMETHODCALLTYPE
      add_AcceleratorKeyPressed(UnusedHandler*, EventToken*) NOT_USED() HRESULT STDMETHODCALLTYPE
      remove_AcceleratorKeyPressed(EventToken) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_ParentWindow(HWND* parent) override {
    *parent = parent_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND) NOT_USED() HRESULT STDMETHODCALLTYPE Close() override {
    log()["closed"] = true;
    // Closed before the parent's children are gone, the engine can take its own down in order.
    log()["children_alive_at_close"] = IsWindow(child_) != FALSE;
    log()["outstanding_at_close"] = deferrals.outstanding;
    log()["sent_to_network"] = deferrals.sent_to_network;
    web_view_->deliver_while_closing();
    save_log();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override {
    *web_view = web_view_.get();
    web_view_->AddRef();
    return S_OK;
  }

 private:
  HWND parent_;
  HWND child_;
  ComRef<WebView> web_view_ = ComRef<WebView>::adopt(new WebView());
};

class Environment final : public Object<ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == kIid<ICoreWebView2Environment>) log()["environment_interface_asked"] = true;
    if (iid == kIid<ICoreWebView2Environment> && start_is("environment_without_interface")) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    the_host = parent;
    char title[256] = {};
    GetWindowTextA(parent, title, sizeof title);
    log()["controller_parent_title"] = title;
    auto done = ComRef<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::retain(handler);
    post([done, parent] {
      auto controller = make<Controller>(parent);
      done->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    *response = new Response(content, status, utf8(reason), utf8(headers));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    *version = co_copy("143.0.3650.58");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(UnusedHandler*, EventToken*)
      NOT_USED() HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventToken) NOT_USED()
};

std::string option(ICoreWebView2EnvironmentOptions* options,
                   HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) {
  LPWSTR value = nullptr;
  if (options == nullptr || FAILED((options->*getter)(&value))) return "<failed>";
  return take(value);
}

// Where this copy of the client library lies: the test tells the runtimes apart by it.
std::string own_path() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_path), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  return utf8(path);
}

// The program's window on this thread, before it has a web view.
HWND program_window() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring_view(name) != L"NovraWindow") return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options_object,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  ComRef<ICoreWebView2EnvironmentOptions> options;
  if (options_object != nullptr)
    options_object->QueryInterface(kIid<ICoreWebView2EnvironmentOptions>,
                                   reinterpret_cast<void**>(options.out()));
  log()["environment"] = {
      {"client_library", own_path()},
      {"check_running_instance", check_running_instance},
      {"runtime_type", runtime_type},
      {"user_data_folder", utf8(user_data_folder)},
      {"additional_browser_arguments",
       option(options.get(), &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments)},
      {"language", option(options.get(), &ICoreWebView2EnvironmentOptions::get_Language)},
      {"target_compatible_browser_version",
       option(options.get(), &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion)},
  };
  save_log();
  // The user closes the window while the engine is still starting.
  if (start_is("close")) PostMessageW(program_window(), WM_CLOSE, 0, 0);
  auto done = ComRef<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::retain(handler);
  post([done] {
    auto environment = make<Environment>();
    done->Invoke(S_OK, environment.get());
  });
  return S_OK;
}
