// Time per parse of the addresses the shell meets most: the main window's address and a
// request's Origin value.
#include <benchmark/benchmark.h>

#include "web/url/url.h"

namespace {

void parse(benchmark::State& state, const char* input) {
  for (auto _ : state) {
    auto url = novra::web::parse_url(input);
    benchmark::DoNotOptimize(url);
  }
}

void BM_ParseWindowAddress(benchmark::State& state) {
  parse(state, "http://localhost:8081/");
}
void BM_ParseOriginValue(benchmark::State& state) {
  parse(state, "http://localhost:8081");
}

void BM_OriginOfOriginValue(benchmark::State& state) {
  for (auto _ : state) {
    auto url = novra::web::parse_url("http://localhost:8081");
    std::string origin = url->origin();
    benchmark::DoNotOptimize(origin);
  }
}

BENCHMARK(BM_ParseWindowAddress);
BENCHMARK(BM_ParseOriginValue);
BENCHMARK(BM_OriginOfOriginValue);

}  // namespace
