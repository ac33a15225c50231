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

class Bridge {
 public:
  // The table must outlive the bridge (the shell owns the application context for the run).
  Bridge(std::string invoke_key, const context::PermissionTable& table, CommandRegistry registry);
  // For a resolver of the caller's choosing (tests reach the dispatch paths with it).
  Bridge(std::string invoke_key, AccessResolver resolver, CommandRegistry registry);
  Bridge(Bridge&&) noexcept;
  Bridge& operator=(Bridge&&) noexcept;
  ~Bridge();

  // The program installs none; the default handles nothing.
  void set_own_command_handler(OwnCommandHandler handler);

  // One request to the bridge scheme. webview is null when the web view that owns the request
  // no longer exists.
  HttpResponse handle_request(HttpRequest request, const WebviewIdentity* webview);

  // One bridge message posted by the page at page_url; replies run through run_script.
  void handle_message(std::string_view json, const WebviewIdentity& webview, std::string_view page_url,
                      const ScriptRunner& run_script);

  // Admission of a call already parsed; replies at most once through the sink.
  void admit(const AdmittedCall& call, const WebviewIdentity& webview, ReplySink sink);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace novra::shell
