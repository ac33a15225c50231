/*
 * Reports the user's interface language and answers each request for a web view with an error.
 */
#include "platform/windows/engine_binding_win32.h"

#include "platform/windows/text_win32.h"

namespace novra::platform::win32 {

std::string user_interface_language() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int length =
      LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
  // The length includes the terminator: "en-US" gives 6 and five characters are kept, while 0 is a
  // failure and yields empty text.
  if (length <= 1) return {};
  return to_utf8(std::wstring_view(name, static_cast<std::size_t>(length - 1)));
}

std::expected<std::unique_ptr<WebView>, Error> create_engine_web_view(HWND, const EngineEnvironmentOptions&,
                                                                      WebViewSpec) {
  return std::unexpected(Error{"the WebView2 engine binding is not available in this build"});
}

}  // namespace novra::platform::win32
