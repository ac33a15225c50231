#pragma once

// A completion or event handler object for the engine, around a C++ callable. The engine
// calls Invoke from its side of the COM boundary: nothing may escape it, so a failure inside
// the callable ends the process by the fatal stop.

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/win32/webview2/com_object.h"
#include "platform/win32/webview2/com_ref.h"
#include "process/fatal_stop.h"

namespace novra::webview2 {

template <typename Interface, typename Invoke>
class Handler;

template <typename Interface, typename... Args>
class Handler<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final
    : public ComObject<Interface> {
 public:
  explicit Handler(std::function<void(Args...)> body) : body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      body_(args...);
    } catch (const std::exception& failure) {
      fatal_stop(std::string("uncaught exception in a web engine callback: ") + failure.what());
    } catch (...) {
      fatal_stop("uncaught exception of unknown type in a web engine callback");
    }
    return S_OK;
  }

 private:
  ~Handler() override = default;
  std::function<void(Args...)> body_;
};

// A new handler holding the one reference that the returned holder owns.
template <typename Interface, typename Body>
ComRef<Interface> make_handler(Body body) {
  using Object = Handler<Interface, decltype(&Interface::Invoke)>;
  return ComRef<Interface>::adopt(new Object(std::move(body)));
}

}  // namespace novra::webview2
