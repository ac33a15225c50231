#pragma once

// IUnknown for an object of ours that the engine holds through one interface: reference
// counted, deleted at the last Release, answering QueryInterface for that interface and the
// interfaces it extends (Also...).

#include <atomic>

#include "platform/win32/webview2/interfaces.h"

namespace novra::webview2 {

template <typename Interface, typename... Also>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == kIid<Interface> || ((iid == kIid<Also>) || ...)) {
      *object = static_cast<Interface*>(this);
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

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace novra::webview2
