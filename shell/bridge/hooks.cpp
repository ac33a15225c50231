#include "shell/bridge/hooks.h"

#include <memory>
#include <optional>

#include "shell/bridge/bridge.h"
#include "shell/bridge/command_registry.h"
#include "shell/bridge/names.h"
#include "shell/bridge/page_scripts.h"
#include "shell/own_origin.h"
#include "shell/window_origin.h"

namespace novra::shell {
namespace {

struct HookState {
  std::string invoke_key;
  const context::AppContext& context;
  std::optional<Bridge> bridge;

  // The bridge over the program's groups, made once.
  Bridge& bridge_over_groups() {
    if (!bridge) bridge.emplace(invoke_key, context.permissions, make_builtin_command_registry(context));
    return *bridge;
  }
};

WebViewBridge web_view_bridge(const std::shared_ptr<HookState>& state, const WindowSetup& setup) {
  const WebViewIdentity identity{.window_label = setup.label, .webview_label = setup.label};
  const std::string window_origin = window_origin_of(setup.first_address);
  // A web view made without the shell's set-up still gets the program's groups.
  state->bridge_over_groups();

  WebViewBridge wiring;
  // The own origin answers every request with an asset and never looks at a body.
  wiring.schemes.push_back({.scheme = std::string(kOwnSchemeWord),
                            .handler =
                                [state, window_origin](const HttpRequest& request) {
                                  return serve_own_origin(state->context.assets, request, window_origin);
                                },
                            .reads_body = false,
                            .orphan_handler = {}});
  // The handler lives exactly as long as its web view, so the web view is there whenever
  // a request reaches it; a request from a web view that is gone (or was made without the
  // bridge) gets the bridge's own answer for that.
  wiring.schemes.push_back({.scheme = std::string(kBridgeScheme),
                            .handler =
                                [state, identity](HttpRequest request) {
                                  return state->bridge->handle_request(std::move(request), &identity);
                                },
                            .reads_body = true,
                            .orphan_handler =
                                [state](HttpRequest request) {
                                  return state->bridge->handle_request(std::move(request), nullptr);
                                }});
  wiring.scripts = bridge_support_scripts(setup.label, setup.label,
                                          security_pattern_name(state->context.config.app.security.pattern));
  wiring.on_message = [state, identity](platform::WebView& web_view, const platform::PageMessage& message) {
    // Replies go to the document that sent the message, and nowhere once it or its view is gone.
    ScriptRunner run_script = web_view.current_document_script();
    if (message.too_large) {
      Bridge::refuse_oversized_message(run_script);
      return;
    }
    state->bridge->handle_message(message.text, identity, message.page_url, std::move(run_script));
  };
  return wiring;
}

}  // namespace

BridgeHooks make_bridge_hooks(std::string invoke_key, const context::AppContext& context) {
  auto state = std::make_shared<HookState>(std::move(invoke_key), context, std::nullopt);
  return BridgeHooks{
      // No group takes settings of its own yet, so none can fail to start.
      .set_up_groups = [state]() -> std::expected<void, Error> {
        state->bridge_over_groups();
        return {};
      },
      .web_view_bridge = [state](const WindowSetup& setup) { return web_view_bridge(state, setup); },
  };
}

}  // namespace novra::shell
