// Arbitrary bridge messages: each gives at most one script, either the console report or the
// callback runner.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "context/app_context.h"
#include "shell/bridge/bridge.h"

// The context, bridge and view are static: built on the first input and shared by later ones, so
// state the bridge keeps carries over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace novra::shell;
  static const novra::context::AppContext app = novra::context::build_app_context();
  static Bridge bridge(std::string("0123456789abcdefghij"), app.permissions,
                       make_builtin_command_registry(app));
  static const WebViewIdentity main_view{.window_label = "main", .webview_label = "main"};
  static constexpr std::string_view kPages[] = {"http://localhost:8081/", "novra://localhost/", "about:blank",
                                                ""};

  const std::string_view json(reinterpret_cast<const char*>(data), size);
  int scripts = 0;
  bridge.handle_message(json, main_view, kPages[size % 4], [&](std::string_view script) {
    ++scripts;
    if (!script.starts_with("console.error(\"") &&
        !script.starts_with("window.__NOVRA_INTERNALS__.runCallback("))
      std::abort();
  });
  // Counts the scripts handed over during the call; none at all is accepted.
  if (scripts > 1) std::abort();
  return 0;
}
