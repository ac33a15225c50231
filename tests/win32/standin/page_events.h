#pragma once

// What the page does that the engine reports as an event: a message it posts, a window it asks
// for, and a failed process of the engine behind it.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "tests/win32/standin/com_object.h"
#include "tests/win32/standin/engine_log.h"
#include "tests/win32/standin/text.h"
#include "tests/win32/standin/web_view.h"

namespace standin {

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

// The deferral of a page's request for a window: the engine decides once it is completed.
class WindowDeferral final : public Object<ICoreWebView2Deferral> {
 public:
  explicit WindowDeferral(std::function<json&()> record) : record_(std::move(record)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (record_()["completed"].get<bool>()) return E_UNEXPECTED;
    record_()["completed"] = true;
    save_log();
    return S_OK;
  }

 private:
  std::function<json&()> record_;
};

// A page's request for a window of its own, and what the program made of it: written into the
// step's record, or into the step's request_index-th request where the step makes many.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::string uri, std::size_t step, std::optional<std::size_t> request_index)
      : uri_(std::move(uri)), step_(step), request_index_(request_index) {
    record()["handled"] = false;
    record()["new_window_given"] = false;
    record()["deferred"] = false;
    record()["completed"] = false;
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_copy(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* web_view) override {
    if (web_view == nullptr) return E_INVALIDARG;
    record()["new_window_given"] = true;
    record()["web_view"] = static_cast<WebView*>(web_view)->record_index();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2**) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_Handled(BOOL handled) override {
    if (step_record(step_).value("engine_refuses_handling", false)) return E_FAIL;
    record()["handled"] = handled != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*)
      NOT_USED() HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    record()["deferred"] = true;
    *deferral = new WindowDeferral(
        [step = step_, request = request_index_]() -> json& { return record_of(step, request); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(IUnknown**) NOT_USED()

      private : static json& record_of(std::size_t step, std::optional<std::size_t> request_index) {
    json& record = step_record(step);
    return request_index ? record["requests"][*request_index] : record;
  }
  json& record() { return record_of(step_, request_index_); }
  std::string uri_;
  std::size_t step_;
  std::optional<std::size_t> request_index_;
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

}  // namespace standin
