// Arbitrary bridge requests through parsing and admission: every answer must carry the CORS
// headers, and a reply-bearing answer must say "ok" or "error".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "context/permission_table.h"
#include "shell/bridge.h"

namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

// Splits the next field off the input at a newline.
std::string_view next_field(std::string_view& input) {
  const auto end = input.find('\n');
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace novra::shell;
  static const novra::context::PermissionTable table = novra::context::build_permission_table();
  static Bridge bridge(std::string(kKey), table, make_builtin_command_registry());
  static const WebviewIdentity main_view{.window_label = "main", .webview_label = "main"};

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

  const HttpResponse response = bridge.handle_request(request, (selector & 8) ? nullptr : &main_view);
  if (find_header(response.headers, "Access-Control-Allow-Origin") != "*") std::abort();
  if (response.no_reply) return 0;
  auto status = find_header(response.headers, "Novra-Response");
  if (response.status == 200 && request.method == "POST" && status != "ok" && status != "error") std::abort();
  if (response.status != 200 && status) std::abort();
  return 0;
}
