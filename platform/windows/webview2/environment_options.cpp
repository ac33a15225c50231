/*
 * Implements the COM object that carries the web engine's environment options: three texts and the
 * single sign-on switch. Getters hand out a copy made by co_text_copy and setters keep their own
 * copy, so callers never hold a pointer into the stored strings. The object counts its references
 * and deletes itself when the last one is released.
 */
#include "platform/windows/webview2/environment_options.h"

#include <atomic>
#include <utility>

#include "platform/windows/webview2/com_text.h"

namespace novra::webview2 {
namespace {

HRESULT give_text(const std::wstring& text, LPWSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = co_text_copy(text);
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A null value clears the option; building a wstring straight from a null pointer would be
// undefined.
HRESULT keep_text(LPCWSTR value, std::wstring& text) {
  text = value != nullptr ? value : L"";
  return S_OK;
}

class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions {
 public:
  explicit EnvironmentOptions(EnvironmentOptionTexts texts) : texts_(std::move(texts)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == kIid<ICoreWebView2EnvironmentOptions>) {
      *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
      // The pointer handed out is a reference of its own, which the receiver must release.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is read once, into left: after the decrement another thread may release the last
    // reference, and after the delete the member is gone.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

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
  // Private, so the object cannot live on the stack or be deleted from outside; Release is the way
  // it ends.
  ~EnvironmentOptions() = default;
  EnvironmentOptionTexts texts_;
  BOOL single_sign_on_ = FALSE;
  // Starts at one for the creator, the reference that make_environment_options passes to adopt.
  std::atomic<ULONG> references_{1};
};

}  // namespace

ComRef<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentOptionTexts texts) {
  return ComRef<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(std::move(texts)));
}

}  // namespace novra::webview2
