// Arbitrary bridge requests through parsing and admission: every answer must carry the CORS
// headers, a reply-bearing answer must say "ok" or "error", and JSON arguments the bridge
// accepted must build into a value when a command reads them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "context/app_context.h"
#include "shell/bridge/bridge.h"

namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

// Splits the next field off the input at a newline.
std::string_view next_field(std::string_view& input) {
  const auto end = input.find('\n');
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

// Reads every call's arguments as a command would: JSON text that passed the bridge's check
// must build into a value.
class ArgumentsGroup final : public novra::shell::CommandGroup {
 public:
  bool handle(std::string_view, const novra::shell::BridgeCall& call,
              novra::shell::ReplySink& sink) override {
    const auto value = novra::shell::json_arguments(call.body);
    if (std::holds_alternative<novra::shell::CheckedJsonText>(call.body) &&
        (!value || value->is_discarded())) {
      std::abort();
    }
    sink.reply(novra::shell::Reply::success(std::string("null")));
    return true;
  }
};

// A bridge that grants every call, so calls reach the groups.
novra::shell::Bridge granting_bridge(const novra::context::AppContext& app) {
  using namespace novra::shell;
  CommandRegistry registry = make_builtin_command_registry(app);
  registry.add("args", std::make_unique<ArgumentsGroup>());
  return Bridge(
      std::string(kKey),
      [](std::string_view, const WebViewIdentity&, const novra::context::CallerOrigin&) {
        return AccessDecision{.granted = true, .own_command_manifest = false};
      },
      std::move(registry));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace novra::shell;
  static const novra::context::AppContext app = novra::context::build_app_context();
  static Bridge refusing(std::string(kKey), app.permissions, make_builtin_command_registry(app));
  static Bridge granting = granting_bridge(app);
  static const WebViewIdentity main_view{.window_label = "main", .webview_label = "main"};

  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::uint8_t selector = input.empty() ? 0 : static_cast<std::uint8_t>(input.front());
  if (!input.empty()) input.remove_prefix(1);

  static constexpr std::string_view kMethods[] = {"POST", "OPTIONS", "GET", "POST"};
  HttpRequest request;
  request.method = std::string(kMethods[selector & 3]);
  request.url = "ipc://localhost/" + std::string(next_field(input));
  // The right key most of the time, so admission runs past the key check.
  request.headers.emplace_back("Novra-Invoke-Key",
                               (selector & 4) ? std::string(next_field(input)) : std::string(kKey));
  static constexpr std::string_view kNames[] = {"Content-Type", "Origin",           "Novra-Callback",
                                                "Novra-Error",  "Novra-Channel-Id", "X-Other"};
  for (std::string_view name : kNames)
    request.headers.emplace_back(std::string(name), std::string(next_field(input)));
  request.body.assign(input.begin(), input.end());

  Bridge& bridge = (selector & 16) ? granting : refusing;
  const HttpResponse response = bridge.handle_request(request, (selector & 8) ? nullptr : &main_view);
  if (find_header(response.headers, "Access-Control-Allow-Origin") != "*") std::abort();
  if (response.no_reply) return 0;
  auto status = find_header(response.headers, "Novra-Response");
  if (response.status == 200 && request.method == "POST" && status != "ok" && status != "error") std::abort();
  if (response.status != 200 && status) std::abort();
  return 0;
}
