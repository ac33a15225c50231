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
  const context::PermissionTable& table;
  const context::AssetProvider& assets;
  std::string pattern;
  CommandRegistry registry;
  std::optional<Bridge> bridge;
};

WebViewBridge web_view_bridge(const std::shared_ptr<HookState>& state, const WindowSetup& setup) {
  const WebViewIdentity identity{.window_label = setup.label, .webview_label = setup.label};
  const std::string window_origin = window_origin_of(setup.first_address);
  // The groups are complete once the shell has set up; a web view made without that set-up
  // gets a bridge over the groups registered so far.
  if (!state->bridge) state->bridge.emplace(state->invoke_key, state->table, std::move(state->registry));

  WebViewBridge wiring;
  // The own origin answers every request with an asset and never looks at a body.
  wiring.schemes.push_back({.scheme = std::string(kOwnSchemeWord),
                            .handler =
                                [state, window_origin](const HttpRequest& request) {
                                  return serve_own_origin(state->assets, request, window_origin);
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
  wiring.scripts = bridge_support_scripts(setup.label, setup.label, state->pattern);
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

BridgeHooks make_bridge_hooks(std::string invoke_key, const context::PermissionTable& table,
                              const context::AssetProvider& assets, const context::SecurityPattern& pattern) {
  auto state = std::make_shared<HookState>(std::move(invoke_key), table, assets,
                                           std::string(security_pattern_name(pattern)), CommandRegistry{},
                                           std::nullopt);
  return BridgeHooks{
      .register_group =
          [state](std::string_view group) {
            if (auto made = make_builtin_group(group))
              state->registry.add(std::string(group), std::move(made));
          },
      .initialise_groups = [state]() -> std::expected<void, Error> {
        state->bridge.emplace(state->invoke_key, state->table, std::move(state->registry));
        return {};
      },
      .web_view_bridge = [state](const WindowSetup& setup) { return web_view_bridge(state, setup); },
  };
}

}  // namespace novra::shell
