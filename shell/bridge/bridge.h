#pragma once

// The content bridge: both roads into admission, behind the locks of the permission table
// and the command-group registry (never held together).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "context/permission_table.h"
#include "shell/bridge/admission.h"
#include "shell/bridge/call.h"
#include "shell/bridge/command_registry.h"
#include "shell/http.h"

namespace novra::shell {

// Runs a script in the page that sent a bridge message.
using ScriptRunner = std::function<void(std::string_view script)>;

// The refusal of a call over kMaxRequestBody, on either road.
inline constexpr std::string_view kOversizedCall = "call larger than 16 MiB";

class Bridge {
 public:
  // The table must outlive the bridge (the shell owns the application context for the run).
  // form says how this platform's pages see the own origin (own_origin_form() by default).
  Bridge(std::string invoke_key, const context::PermissionTable& table, CommandRegistry registry,
         OwnOriginForm form = own_origin_form());
  // For a resolver of the caller's choosing (tests reach the dispatch paths with it).
  Bridge(std::string invoke_key, AccessResolver resolver, CommandRegistry registry,
         OwnOriginForm form = own_origin_form());
  Bridge(Bridge&&) noexcept;
  Bridge& operator=(Bridge&&) noexcept;
  ~Bridge();

  // One request to the bridge scheme. webview is null when the web view that owns the request
  // no longer exists.
  HttpResponse handle_request(HttpRequest request, const WebViewIdentity* webview);

  // One bridge message posted by the page at page_url, the address of the last committed
  // top-level load (empty while none is: the message is dropped). Replies run through
  // run_script, which the reply's sink keeps.
  void handle_message(std::string_view json, const WebViewIdentity& webview, std::string_view page_url,
                      ScriptRunner run_script);

  // A message over kMaxRequestBody, which the platform did not read: refused as an over-cap
  // request is, in the page's console.
  static void refuse_oversized_message(const ScriptRunner& run_script);

  // Admission of a call already parsed; replies at most once through the sink.
  void admit(const BridgeCall& call, const WebViewIdentity& webview, ReplySink sink);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace novra::shell
