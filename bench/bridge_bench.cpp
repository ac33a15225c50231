/*
 * Times two request paths of the shell by calling their handlers directly: a bridge call that ends
 * in a refusal, and the own origin's start page. Each benchmark builds its fixtures before the
 * loop, so set-up cost stays out of the result. Responses pass through DoNotOptimize so that the
 * compiler cannot drop the work that produced them.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "context/app_context.h"
#include "shell/bridge/bridge.h"
#include "shell/own_origin.h"
#include "web/brotli.h"

namespace {

using namespace novra::shell;

// One call from the wallet service's page, refused by the access check.
void BM_RefusedBridgeRequest(benchmark::State& state) {
  const auto app = novra::context::build_app_context();
  Bridge bridge(std::string("0123456789abcdefghij"), app.permissions, make_builtin_command_registry(app));
  const WebViewIdentity main_view{.window_label = "main", .webview_label = "main"};
  // The path decodes to plugin:window|set_title (%3A is the colon, %7C the bar). Novra-Invoke-Key
  // repeats the key given to the bridge above, so a key mismatch is not what ends the call.
  const HttpRequest request{.method = "POST",
                            .url = "ipc://localhost/plugin%3Awindow%7Cset_title",
                            .headers = {{"Content-Type", "application/json"},
                                        {"Novra-Callback", "3141592653"},
                                        {"Novra-Error", "2718281828"},
                                        {"Novra-Invoke-Key", "0123456789abcdefghij"},
                                        {"Origin", "http://localhost:8081"}},
                            .body = {'{', '"', 't', 'i', 't', 'l', 'e', '"', ':', '"', 'x', '"', '}'}};
  // The bridge takes each request over, as it does from the engine: the copies are made
  // ahead, with the clock stopped, so only the call itself is timed.
  constexpr std::size_t kBatch = 1024;
  std::vector<HttpRequest> requests;
  requests.reserve(kBatch);
  for (auto _ : state) {
    // True on the first pass and again after every 1024 calls; pop_back keeps the capacity, so a
    // refill reuses the reserved storage.
    if (requests.empty()) {
      state.PauseTiming();
      requests.assign(kBatch, request);
      state.ResumeTiming();
    }
    HttpResponse response = bridge.handle_request(std::move(requests.back()), &main_view);
    // Removed only after the call, because the reference passed to the bridge points at this
    // element.
    requests.pop_back();
    benchmark::DoNotOptimize(response);
  }
}
BENCHMARK(BM_RefusedBridgeRequest);

// The start page served for the own origin's root, decompressed afresh.
void BM_OwnOriginStartPage(benchmark::State& state) {
  const std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>NOVRA Wallet</title>"
      "<style>body{background:#0b0b0f;color:#e6e6e6;font-family:sans-serif}</style></head>"
      "<body><p>Loading NOVRA "
      "Wallet\xE2\x80\xA6</p><script>location.replace('http://localhost:8081/')</script>"
      "</body></html>";
  const auto stream =
      novra::web::brotli_compress({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()}, 11, 22);
  const AssetLookup lookup = [&](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    if (path != "/index.html") return std::nullopt;
    auto bytes = novra::web::brotli_decompress(*stream);
    if (!bytes) return std::nullopt;
    // Moves the decompressed buffer into the result, so no extra copy of the page is added to the
    // measured time.
    return std::move(*bytes);
  };
  const HttpRequest request{.method = "GET", .url = "novra://localhost/", .headers = {}, .body = {}};
  for (auto _ : state) {
    HttpResponse response = serve_own_origin(lookup, request, "http://localhost:8081");
    benchmark::DoNotOptimize(response);
  }
}
BENCHMARK(BM_OwnOriginStartPage);

}  // namespace
