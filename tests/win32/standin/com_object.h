#pragma once

// The stand-in's COM objects: the program's own declarations of the engine's interfaces,
// implemented on the program's ComObject.

#include <utility>

#include "platform/win32/webview2/com_object.h"
#include "platform/win32/webview2/com_ref.h"

namespace standin {

using namespace novra::webview2;

// One object answering Interface and the interfaces it extends (Also...).
template <typename Interface, typename... Also>
using Object = ComObject<Interface, Also...>;

template <typename T, typename... Args>
ComRef<T> make(Args&&... args) {
  return ComRef<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace standin

// A member the program never calls.
#define NOT_USED(...) \
  override {          \
    return E_NOTIMPL; \
  }
