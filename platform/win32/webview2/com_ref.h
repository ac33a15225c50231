#pragma once

// Owner of one COM reference: released when the holder goes. adopt() takes a reference the
// caller was given (an out-parameter); retain() adds one to a borrowed pointer.

#include <utility>

#include "platform/win32/webview2/interfaces.h"

namespace novra::webview2 {

template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { reset(); }
  ComRef(const ComRef& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }

  static ComRef adopt(Interface* pointer) {
    ComRef ref;
    ref.pointer_ = pointer;
    return ref;
  }
  static ComRef retain(Interface* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return adopt(pointer);
  }

  void reset() {
    if (auto* pointer = std::exchange(pointer_, nullptr)) pointer->Release();
  }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For an out-parameter: the holder must be empty.
  Interface** out() {
    reset();
    return &pointer_;
  }

  // Another interface of the same object, or an empty holder when it has none.
  template <typename Other>
  ComRef<Other> query() const {
    Other* other = nullptr;
    if (pointer_ == nullptr ||
        FAILED(pointer_->QueryInterface(kIid<Other>, reinterpret_cast<void**>(&other))))
      return {};
    return ComRef<Other>::adopt(other);
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace novra::webview2
