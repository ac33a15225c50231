/*
 * Plays the engine's part for one hosted web view, turning the program's calls into entries of the
 * shared JSON log. The constructor makes a child window and a WebView on it, and all three work on
 * the record with the given index. Focus moves and parent moves are counted for the whole run,
 * while bounds, visibility and closing go into that record. Close takes the final figures, lets
 * the web view deliver what it has for that moment, and writes the log out.
 */
#pragma once

// The controller of a web view inside a window of the program: its bounds, visibility, focus
// and close, written down in the web view's record.

#include "tests/win32/standin/com_object.h"
#include "tests/win32/standin/engine_log.h"
#include "tests/win32/standin/web_view.h"

namespace standin {

class Controller final : public Object<ICoreWebView2Controller4, ICoreWebView2Controller,
                                       ICoreWebView2Controller2, ICoreWebView2Controller3> {
 public:
  // The engine draws into a child window of its own inside the parent.
  Controller(HWND parent, std::size_t record)
      : parent_(parent),
        child_(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr)),
        record_(record),
        web_view_(make<WebView>(parent, child_, record)) {}
  // Below settings version 9 the newest interface is refused, as an older runtime would, while
  // requests for the others go on to the base. The out pointer is cleared because COM expects null
  // there on failure.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == kIid<ICoreWebView2Controller4> && settings_version() < 9) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override {
    // Reading the count as an int relies on log() starting it at 0; a missing entry would be null
    // and throw.
    log()["focus_moves"] = log()["focus_moves"].get<int>() + 1;
    log()["focus_reason"] = reason;
    SetFocus(child_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    log()["parent_moves"] = log()["parent_moves"].get<int>() + 1;
    return S_OK;
  }
  // NOT_USED supplies both the override and the body, so no semicolon follows and the next method
  // starts on the same line. Look for the implemented methods at the end of such runs.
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
    // Returns before writing, so a failed switch leaves no external_drop entry, which differs from
    // one that is false.
    if (start_is("drop_switch_fails")) return E_UNEXPECTED;
    web_view_record(record_)["external_drop"] = allow != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_IsVisible(BOOL visible) override {
    web_view_record(record_)["visible"] = visible != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_Bounds(RECT bounds) override {
    // Appended rather than replaced, so the log keeps each placement in order. The four numbers
    // are edges, not a position and a size.
    web_view_record(record_)["bounds"].push_back(
        json::array({bounds.left, bounds.top, bounds.right, bounds.bottom}));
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
  // The order matters: the deferral figures are taken before the web view's closing delivery, so
  // what that changes in them is not shown, and the log is saved last to include what the delivery
  // writes. With no step replayed yet, closed_after_step is left out.
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND) NOT_USED() HRESULT STDMETHODCALLTYPE Close() override {
    web_view_record(record_)["closed"] = true;
    if (last_step) web_view_record(record_)["closed_after_step"] = *last_step;
    // Closed before the parent's children are gone, the engine can take its own down in order.
    web_view_record(record_)["children_alive_at_close"] = IsWindow(child_) != FALSE;
    web_view_record(record_)["outstanding_at_close"] = deferrals.outstanding;
    log()["sent_to_network"] = deferrals.sent_to_network;
    web_view_->deliver_while_closing();
    save_log();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override {
    *web_view = web_view_.get();
    // The caller receives a reference of its own to release; without this, its release would use
    // up the one held by web_view_.
    web_view_->AddRef();
    return S_OK;
  }

 private:
  // Members are initialised in this order, and child_ must stay before web_view_, whose
  // construction uses it.
  HWND parent_;
  HWND child_;
  std::size_t record_;
  ComRef<WebView> web_view_;
};

}  // namespace standin
