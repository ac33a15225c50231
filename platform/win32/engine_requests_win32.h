#pragma once

// The intercepted requests of one web view. Each shell scheme is served as the reserved host
// "<name>.localhost" under "http" and "https" on any port (webview2/request_routes.h): such a
// request goes to its scheme's handler, with the body read only for a handler that looks at
// bodies. The engine holds the event handler that calls in here for as long as it likes, so
// this object is shared with it and outlives the web view: a request that still arrives once
// the web view is gone gets its scheme's answer for that.
//
// A request the shell leaves unanswered (a bridge call with a wrong invoke key) is held open
// by its deferral, up to kMaxHeldRequests per web view. Held requests are settled, never sent
// on, once the page that made them is gone (a new document, or the web view closing); past the
// cap a new one is settled at once. Settled means answered with the shell's own no-reply form
// (shell::HttpResponse with no_reply: its status and headers, no body), which the bridge
// script reads as a dropped call: neither of the page's callbacks runs.

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/webview2/com_ref.h"
#include "web/error.h"

namespace novra::platform::win32 {

class EngineRequests {
 public:
  static constexpr std::size_t kMaxHeldRequests = 64;

  explicit EngineRequests(webview2::ComRef<webview2::ICoreWebView2Environment> environment);
  EngineRequests(const EngineRequests&) = delete;
  EngineRequests& operator=(const EngineRequests&) = delete;

  // Takes the scheme's handlers; gives the address filters the engine is to intercept for it.
  std::expected<std::vector<std::wstring>, Error> add(SchemeRegistration registration);

  // Answers one intercepted request (or holds it open when the shell leaves it unanswered).
  void answer(webview2::ICoreWebView2WebResourceRequestedEventArgs& args);

  // The top frame's document was replaced: the requests it made and that are held are settled.
  void page_gone();

  // From now on requests go to the schemes' orphan handlers, and the held requests are settled.
  void web_view_gone();

  std::size_t held_requests() const { return held_.size(); }

 private:
  struct Route {
    std::string name;  // "ipc"
    SchemeHandler handler;
    bool reads_body = true;
    SchemeHandler orphan_handler;
  };
  struct Held {
    webview2::ComRef<webview2::ICoreWebView2WebResourceRequestedEventArgs> args;
    webview2::ComRef<webview2::ICoreWebView2Deferral> deferral;
    shell::HttpResponse settlement;
  };

  const Route* route_for(std::string_view address) const;
  void settle_held();
  bool put_response(webview2::ICoreWebView2WebResourceRequestedEventArgs& args,
                    const shell::HttpResponse& response);

  webview2::ComRef<webview2::ICoreWebView2Environment> environment_;
  std::vector<Route> routes_;
  bool web_view_gone_ = false;
  std::vector<Held> held_;
};

}  // namespace novra::platform::win32
