#pragma once

// The intercepted requests of one web view. Each shell scheme is served under "http": a
// request whose address begins with its prefix goes to its handler, with the body read only
// for a handler that looks at bodies. The engine holds the event handler that calls in here
// for as long as it likes, so this object is shared with it and outlives the web view: a
// request that still arrives once the web view is gone gets its scheme's answer for that.

#include <expected>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/webview2/com_ref.h"
#include "web/error.h"

namespace novra::platform::win32 {

class EngineRequests {
 public:
  explicit EngineRequests(webview2::ComRef<webview2::ICoreWebView2Environment> environment);
  EngineRequests(const EngineRequests&) = delete;
  EngineRequests& operator=(const EngineRequests&) = delete;

  // Takes the scheme's handlers; gives the address filter the engine is to intercept for it.
  std::expected<std::wstring, Error> add(SchemeRegistration registration);

  // Answers one intercepted request (or holds it open when the shell leaves it unanswered).
  void answer(webview2::ICoreWebView2WebResourceRequestedEventArgs& args);

  // From now on requests go to the schemes' orphan handlers, and the requests held open are
  // let go.
  void web_view_gone();

 private:
  struct Route {
    std::string prefix;  // "http://ipc.localhost/"
    SchemeHandler handler;
    bool reads_body = true;
    SchemeHandler orphan_handler;
  };

  const Route* route_for(std::string_view address) const;

  webview2::ComRef<webview2::ICoreWebView2Environment> environment_;
  std::vector<Route> routes_;
  bool web_view_gone_ = false;
  std::vector<webview2::ComRef<webview2::ICoreWebView2Deferral>> held_requests_;
};

}  // namespace novra::platform::win32
