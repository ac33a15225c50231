/*
 * Times building the whole context and fetching the start page, both in microseconds. The second
 * builds its table before the loop, leaving only the lookup with its decompression in the figure.
 */
#include <benchmark/benchmark.h>

#include "context/app_context.h"

namespace {

void BM_BuildAppContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = novra::context::build_app_context();
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(BM_BuildAppContext)->Unit(benchmark::kMicrosecond);

void BM_LookupStartPage(benchmark::State& state) {
  const auto table = novra::context::embedded_asset_table();
  for (auto _ : state) {
    auto page = table.lookup("/index.html");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_LookupStartPage)->Unit(benchmark::kMicrosecond);

}  // namespace
