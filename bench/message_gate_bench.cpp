// Three 16 MiB bridge messages without the invoke key, as a frame of another site inside the
// wallet could post them: the time the message road takes on the UI thread to turn them away,
// and the heap it holds at its peak meanwhile (counter peak_heap_MiB, beyond the messages' own
// text). Deeply nested ones ([[[...]]] to the end), and ones nested only as deep as the road
// reads whole (a list of numbers inside 500 lists), which it must scan to their end. The
// program's own operator new counts the heap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "context/app_context.h"
#include "shell/bridge/bridge.h"
#include "shell/request_body.h"

namespace {

std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

// Each block remembers its size in front of it, so a free knows how much goes.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t live = live_bytes += size;
  std::size_t peak = peak_bytes;
  while (live > peak && !peak_bytes.compare_exchange_weak(peak, live)) {
  }
  return block + kHeader;
}
void operator delete(void* memory) noexcept {
  if (memory == nullptr) return;
  auto* block = static_cast<unsigned char*>(memory) - kHeader;
  live_bytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}

namespace {

using namespace novra::shell;

constexpr int kMessages = 3;

// {"a":[[[ ... ]]]} just under the cap, so the road reads it rather than refusing its size.
std::string nested_message() {
  const std::size_t depth = (kMaxRequestBody - 8) / 2;
  std::string message(R"({"a":)");
  message.append(depth, '[').append(depth, ']').append("}");
  return message;
}

// {"a":[[[ ...[1,1,1,...]... ]]]}, 500 lists deep, just under the cap.
std::string wide_message() {
  constexpr std::size_t kDepth = 500;
  std::string message(R"({"a":)");
  message.append(kDepth, '[').append("1");
  const std::size_t fill = kMaxRequestBody - message.size() - kDepth - 1;
  for (std::size_t i = 0; i + 2 <= fill; i += 2) message.append(",1");
  message.append(kDepth, ']').append("}");
  return message;
}

void turn_away(benchmark::State& state, const std::string& message) {
  const auto app = novra::context::build_app_context();
  Bridge bridge(std::string("0123456789abcdefghij"), app.permissions, make_builtin_command_registry(app));
  const WebViewIdentity main_view{.window_label = "main", .webview_label = "main"};
  std::size_t scripts = 0;
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t before = live_bytes;
    peak_bytes = before;
    for (int i = 0; i < kMessages; ++i) {
      bridge.handle_message(message, main_view, "http://localhost:8081/",
                            [&](std::string_view) { ++scripts; });
    }
    held = std::max(held, peak_bytes - before);
  }
  state.counters["peak_heap_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
  state.counters["message_MiB"] = static_cast<double>(message.size()) / (1024.0 * 1024.0);
  benchmark::DoNotOptimize(scripts);
}

void BM_KeylessNestedMessages(benchmark::State& state) {
  turn_away(state, nested_message());
}
BENCHMARK(BM_KeylessNestedMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeylessWideMessages(benchmark::State& state) {
  turn_away(state, wide_message());
}
BENCHMARK(BM_KeylessWideMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
