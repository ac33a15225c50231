// Building the program's permission table, and one refused access check (the path every
// bridge call from a page takes).
#include <benchmark/benchmark.h>

#include "context/permission_table.h"

namespace {

void BM_BuildPermissionTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(novra::context::build_permission_table());
}
BENCHMARK(BM_BuildPermissionTable);

void BM_ResolveAccessRefused(benchmark::State& state) {
  const auto table = novra::context::build_permission_table();
  const novra::context::CallerOrigin caller = novra::context::LocalCaller{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.resolve_access("plugin:window|set_title", "main", "main", caller));
  }
}
BENCHMARK(BM_ResolveAccessRefused);

}  // namespace
