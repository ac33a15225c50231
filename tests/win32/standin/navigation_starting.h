/*
 * Gives a navigation-starting handler its arguments and keeps the handler's decision. The decision
 * has no field of its own: put_Cancel writes it to record_["cancelled"], and get_Cancel and
 * cancelled() read it back from there, so the caller can ask after the handler returns whether the
 * navigation goes ahead.
 */
#pragma once

// The stand-in's top-level navigation as it starts: its address and whether a redirect started
// it, with what the program decided of it (cancelled or not) written into the step's record.

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/win32/webview2/com_object.h"

namespace standin {

class NavigationStartingArgs final
    : public novra::webview2::ComObject<novra::webview2::ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::wstring uri, bool redirected, nlohmann::json& record)
      : uri_(std::move(uri)), redirected_(redirected), record_(record) {
    // Set before any handler runs, so a handler that never calls put_Cancel leaves the navigation
    // going ahead, and the typed reads find a boolean.
    record_["cancelled"] = false;
  }
  // Each call allocates a new copy with its terminator, which the caller frees with CoTaskMemFree.
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = static_cast<LPWSTR>(CoTaskMemAlloc((uri_.size() + 1) * sizeof(wchar_t)));
    if (*uri == nullptr) return E_OUTOFMEMORY;
    std::memcpy(*uri, uri_.c_str(), (uri_.size() + 1) * sizeof(wchar_t));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) override {
    *user_initiated = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override {
    *redirected = redirected_ ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(novra::webview2::ICoreWebView2HttpRequestHeaders**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    *cancel = record_["cancelled"].get<bool>() ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    record_["cancelled"] = cancel != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(std::uint64_t* id) override {
    *id = 1;
    return S_OK;
  }
  bool cancelled() const { return record_["cancelled"].get<bool>(); }

 private:
  std::wstring uri_;
  bool redirected_;
  // Held by reference: the step's record must outlive this object.
  nlohmann::json& record_;
};

}  // namespace standin
