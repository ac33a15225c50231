#pragma once

// Owning handles for GLib/GObject references, so no unref is ever written in control flow.

#include <glib-object.h>

#include <utility>

namespace novra::platform {

// One strong reference to a GObject. `adopt` takes over a reference the caller was given
// (a "transfer full" return); `retain` adds a reference to a borrowed pointer.
template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  GObjectRef(const GObjectRef& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
  }
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectRef() {
    if (object_ != nullptr) g_object_unref(object_);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  template <typename U>
  friend GObjectRef<U> adopt(U* object);
  template <typename U>
  friend GObjectRef<U> retain(U* object);

 private:
  explicit GObjectRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

template <typename T>
GObjectRef<T> adopt(T* object) {
  // A floating reference (a fresh GtkWidget, a fresh GVariant-like object) becomes ours.
  if (object != nullptr && g_object_is_floating(object)) g_object_ref_sink(object);
  return GObjectRef<T>(object);
}

template <typename T>
GObjectRef<T> retain(T* object) {
  if (object != nullptr) g_object_ref_sink(object);
  return GObjectRef<T>(object);
}

// Frees any GLib allocation (g_free) or error (g_error_free) at scope end.
struct GFreeDeleter {
  void operator()(void* memory) const { g_free(memory); }
};
struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};

}  // namespace novra::platform
