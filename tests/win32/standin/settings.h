/*
 * Accepts the program's settings calls and appends each one to the "settings" array of one web
 * view's record, so the log keeps both the order of the calls and any repeats. Nothing is stored
 * in the object itself: the boolean getters answer E_NOTIMPL, and setting the same value twice
 * leaves two entries. QueryInterface decides which setters a caller can reach, by refusing the
 * interfaces newer than the configured version.
 */
#pragma once

// The web view's settings, each one the program sets written down in order.

#include "tests/win32/standin/com_object.h"
#include "tests/win32/standin/engine_log.h"
#include "tests/win32/standin/text.h"

namespace standin {

class Settings final : public Object<ICoreWebView2Settings9, ICoreWebView2Settings, ICoreWebView2Settings2,
                                     ICoreWebView2Settings3, ICoreWebView2Settings4, ICoreWebView2Settings5,
                                     ICoreWebView2Settings6, ICoreWebView2Settings7, ICoreWebView2Settings8> {
 public:
  // Holds the index of the record, not a pointer, so a settings object does not keep its web view
  // alive.
  explicit Settings(std::size_t web_view) : web_view_(web_view) {}
  // An older runtime offers the settings interfaces only up to NOVRA_STANDIN_SETTINGS_VERSION.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // Ordered by version with no gaps, because the loop finds version N at index N - 2.
    static const GUID* const versions[] = {&kIid<ICoreWebView2Settings2>, &kIid<ICoreWebView2Settings3>,
                                           &kIid<ICoreWebView2Settings4>, &kIid<ICoreWebView2Settings5>,
                                           &kIid<ICoreWebView2Settings6>, &kIid<ICoreWebView2Settings7>,
                                           &kIid<ICoreWebView2Settings8>, &kIid<ICoreWebView2Settings9>};
    const int newest = settings_version();
    for (int version = 2; version <= 9; ++version) {
      // With a newest version of 5, a request for ICoreWebView2Settings6 matches index 4 and is
      // refused, since 6 > 5, while ICoreWebView2Settings5 goes on to the base class. The first
      // ICoreWebView2Settings is not in the table, so no version setting hides it.
      if (iid == *versions[version - 2] && version > newest) {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
      }
    }
    return ComObject::QueryInterface(iid, object);
  }
// The name serves as both the method's suffix and the logged text: put_IsScriptEnabled(TRUE)
// appends ["IsScriptEnabled", true]. Comparing with FALSE logs any nonzero BOOL as true instead of
// as a number.
#define SETTING(Name)                                                                       \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL*) override {                                    \
    return E_NOTIMPL;                                                                       \
  }                                                                                         \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                               \
    web_view_record(web_view_)["settings"].push_back(json::array({#Name, value != FALSE})); \
    return S_OK;                                                                            \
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
    // Shares the array with the switches, but its second element is a string, so a reader of the
    // log must expect both types. A null value is logged as an empty string.
    web_view_record(web_view_)["settings"].push_back(json::array({"UserAgent", utf8(value)}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HiddenPdfToolbarItems(int*) NOT_USED() HRESULT STDMETHODCALLTYPE
      put_HiddenPdfToolbarItems(int) NOT_USED()

          private : std::size_t web_view_;
};

}  // namespace standin
