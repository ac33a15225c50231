/*
 * Writes the wanted settings to a web view's settings object. Each value goes through one helper,
 * which asks that object for the interface version that has the setter and then calls it. The
 * steps are independent: all of them run before a result is looked at, so one failure does not
 * keep the later settings from being applied. The caller gets the first error in list order.
 */
#include "platform/win32/engine_settings_win32.h"

#include "platform/win32/webview2/com_ref.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/windows/text_windows.h"

namespace novra::platform::win32 {
namespace {

using webview2::ComRef;
using webview2::hresult_error;

// Sets one value through the settings interface Version when the runtime offers it.
template <typename Version, typename Setter, typename Value>
std::expected<void, Error> set(const ComRef<webview2::ICoreWebView2Settings>& settings, const char* name,
                               Setter setter, Value value) {
  // Later settings live on later interfaces: the user agent, for example, needs
  // ICoreWebView2Settings2. When the query comes back empty the result is still success, so a
  // caller cannot tell a skipped setting from an applied one.
  const auto versioned = settings.query<Version>();
  if (!versioned) return {};
  // The setter is a pointer to a member of Version, hence the call through the queried interface
  // and not through the base settings. The name serves only the error text, as in "setting
  // UserAgent".
  if (const HRESULT result = (versioned.get()->*setter)(value); FAILED(result))
    return std::unexpected(hresult_error(std::string("setting ") + name, result));
  return {};
}

}  // namespace

std::expected<void, Error> apply_engine_settings(webview2::ICoreWebView2& web_view,
                                                 const WebViewSettings& wanted) {
  using namespace webview2;
  ComRef<ICoreWebView2Settings> settings;
  if (const HRESULT result = web_view.get_Settings(settings.out()); FAILED(result))
    return std::unexpected(hresult_error("reading the web view's settings", result));

  // Declared at this level because the list below passes its c_str() to the setter; inside the if
  // block the text would be gone by then.
  std::wstring user_agent;
  // Converted before the first setter runs, so a user agent that cannot be converted leaves every
  // setting untouched. With none wanted, its step is a plain success and the runtime keeps its
  // own.
  if (wanted.user_agent) {
    auto wide = to_wide(*wanted.user_agent);
    if (!wide) return std::unexpected(Error{"the user agent is not UTF-8"});
    user_agent = std::move(*wide);
  }
  // Browser accelerator keys (the seventh setting) stay as the runtime has them.
  const std::expected<void, Error> steps[] = {
      set<ICoreWebView2Settings>(settings, "IsStatusBarEnabled",
                                 &ICoreWebView2Settings::put_IsStatusBarEnabled, BOOL{wanted.status_bar}),
      set<ICoreWebView2Settings>(settings, "AreDefaultContextMenusEnabled",
                                 &ICoreWebView2Settings::put_AreDefaultContextMenusEnabled,
                                 BOOL{wanted.default_context_menus}),
      set<ICoreWebView2Settings>(settings, "IsZoomControlEnabled",
                                 &ICoreWebView2Settings::put_IsZoomControlEnabled, BOOL{wanted.zoom_control}),
      set<ICoreWebView2Settings>(settings, "AreDevToolsEnabled",
                                 &ICoreWebView2Settings::put_AreDevToolsEnabled,
                                 BOOL{wanted.developer_tools}),
      set<ICoreWebView2Settings>(settings, "IsScriptEnabled", &ICoreWebView2Settings::put_IsScriptEnabled,
                                 BOOL{wanted.scripts}),
      wanted.user_agent
          ? set<ICoreWebView2Settings2>(settings, "UserAgent", &ICoreWebView2Settings2::put_UserAgent,
                                        static_cast<LPCWSTR>(user_agent.c_str()))
          : std::expected<void, Error>{},
      set<ICoreWebView2Settings4>(settings, "IsGeneralAutofillEnabled",
                                  &ICoreWebView2Settings4::put_IsGeneralAutofillEnabled,
                                  BOOL{wanted.general_autofill}),
      set<ICoreWebView2Settings5>(settings, "IsPinchZoomEnabled",
                                  &ICoreWebView2Settings5::put_IsPinchZoomEnabled, BOOL{wanted.pinch_zoom}),
      set<ICoreWebView2Settings6>(settings, "IsSwipeNavigationEnabled",
                                  &ICoreWebView2Settings6::put_IsSwipeNavigationEnabled,
                                  BOOL{wanted.swipe_navigation}),
      set<ICoreWebView2Settings9>(settings, "IsNonClientRegionSupportEnabled",
                                  &ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled,
                                  BOOL{wanted.non_client_region_support}),
  };
  // The setters have already run, in the order listed. If the third (IsZoomControlEnabled) and the
  // fifth (IsScriptEnabled) both fail, the fourth is still applied and the third's error is
  // returned.
  for (const auto& step : steps)
    if (!step) return step;
  return {};
}

}  // namespace novra::platform::win32
