#include "shell/bridge/hooks.h"

#include <memory>
#include <optional>

#include "shell/bridge/bridge.h"
#include "shell/bridge/command_registry.h"
#include "shell/bridge/data_channel.h"
#include "shell/bridge/page_scripts.h"
#include "shell/own_origin.h"
#include "shell/window_origin.h"

namespace novra::shell {
namespace {

constexpr std::string_view kOwnScheme = "novra";
constexpr std::string_view kBridgeRequestScheme = "ipc";

struct HookState {
  std::string invoke_key;
  const context::PermissionTable& table;
  const context::AssetProvider& assets;
  CommandRegistry registry;
  std::optional<Bridge> bridge;
};

// The built-in groups carry out nothing for a page; only the data channel answers.
class InertGroup final : public CommandGroup {
 public:
  bool handle(std::string_view, const AdmittedCall&, ReplySink&) override { return false; }
};

WebViewBridge web_view_bridge(const std::shared_ptr<HookState>& state, const WindowSetup& setup) {
  const WebviewIdentity identity{.window_label = setup.label, .webview_label = setup.label};
  const std::string window_origin = window_origin_of(setup.first_address);
  // The groups are complete once the shell has set up; a web view made without that set-up
  // gets a bridge over the groups registered so far.
  if (!state->bridge) state->bridge.emplace(state->invoke_key, state->table, std::move(state->registry));

  WebViewBridge wiring;
  wiring.schemes.push_back(
      {.scheme = std::string(kOwnScheme), .handler = [state, window_origin](HttpRequest request) {
         return serve_own_origin(state->assets, request, window_origin);
       }});
  // The handler lives exactly as long as its web view, so the web view is there whenever
  // a request reaches it.
  wiring.schemes.push_back(
      {.scheme = std::string(kBridgeRequestScheme), .handler = [state, identity](HttpRequest request) {
         return state->bridge->handle_request(std::move(request), &identity);
       }});
  wiring.scripts = bridge_support_scripts(setup.label, setup.label);
  wiring.on_message = [state, identity](platform::WebView& web_view, const platform::PageMessage& message) {
    state->bridge->handle_message(message.text, identity, message.page_url,
                                  [&web_view](std::string_view script) { web_view.run_script(script); });
  };
  return wiring;
}

}  // namespace

BridgeHooks make_bridge_hooks(std::string invoke_key, const context::PermissionTable& table,
                              const context::AssetProvider& assets) {
  auto state =
      std::shared_ptr<HookState>(new HookState{std::move(invoke_key), table, assets, {}, std::nullopt});
  return BridgeHooks{
      .register_group =
          [state](std::string_view group) {
            if (group == kDataChannelGroup) {
              state->registry.add(std::string(group), std::make_unique<DataChannelGroup>());
            } else {
              state->registry.add(std::string(group), std::make_unique<InertGroup>());
            }
          },
      .initialise_groups = [state]() -> std::expected<void, Error> {
        state->bridge.emplace(state->invoke_key, state->table, std::move(state->registry));
        return {};
      },
      .web_view_bridge = [state](const WindowSetup& setup) { return web_view_bridge(state, setup); },
  };
}

}  // namespace novra::shell
