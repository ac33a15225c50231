#pragma once

// A signal handler that its owner disconnects when the owner goes away.

#include <glib-object.h>

#include <utility>

namespace novra::platform {

class SignalConnection {
 public:
  SignalConnection() = default;
  // Keeps a reference to the instance until it disconnects: the widget or engine object may
  // otherwise be finalised first (its window destroyed, its view dropped by the engine), and
  // the handler id would then name an instance that is gone.
  SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data,
                   GConnectFlags flags = static_cast<GConnectFlags>(0))
      : instance_(g_object_ref(instance)),
        id_(g_signal_connect_data(instance, signal, callback, data, nullptr, flags)) {}
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = std::exchange(other.instance_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (instance_ == nullptr) return;
    // A widget's destruction already removed its handlers.
    if (id_ != 0 && g_signal_handler_is_connected(instance_, id_))
      g_signal_handler_disconnect(instance_, id_);
    g_object_unref(std::exchange(instance_, nullptr));
    id_ = 0;
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace novra::platform
