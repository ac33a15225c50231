/*
 * Implements the options object from which the loader reads its start-up texts. The texts are
 * moved in at creation, the getters hand out copies and the setters overwrite what is stored.
 * Lifetime follows the COM reference count, which starts at one for the holder that
 * make_environment_options returns.
 */
#include "platform/win32/webview2/environment_options.h"

#include <utility>

#include "platform/win32/webview2/com_object.h"
#include "platform/win32/webview2/com_text.h"

namespace novra::webview2 {
namespace {

// Each call allocates a new copy that the caller must free, so the stored text cannot be changed
// through it. Empty text still gives an allocated string, not null.
HRESULT give_text(const std::wstring& text, LPWSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = co_text_copy(text);
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A null value clears the text. The characters are copied, so the caller's buffer may go after the
// call.
HRESULT keep_text(LPCWSTR value, std::wstring& text) {
  text = value != nullptr ? value : L"";
  return S_OK;
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(EnvironmentOptionTexts texts) : texts_(std::move(texts)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return give_text(texts_.browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return keep_text(value, texts_.browser_arguments);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return give_text(texts_.language, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return keep_text(value, texts_.language); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return give_text(texts_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return keep_text(value, texts_.target_compatible_browser_version);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

 private:
  // Private, so that the object ends through Release and cannot be placed on the stack.
  ~EnvironmentOptions() override = default;
  EnvironmentOptionTexts texts_;
  BOOL single_sign_on_ = FALSE;
};

}  // namespace

ComRef<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentOptionTexts texts) {
  return ComRef<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(std::move(texts)));
}

}  // namespace novra::webview2
