// One URL pattern test against the wallet service's address, as the access check would run
// it for a remote grant.
#include <benchmark/benchmark.h>

#include "web/url/url.h"
#include "web/url_pattern/url_pattern.h"

namespace {

void BM_UrlPatternTestParsedUrl(benchmark::State& state) {
  const auto pattern = novra::web::UrlPattern::create("http://localhost:8081/*");
  const auto url = novra::web::parse_url("http://localhost:8081/");
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test(*url));
}
BENCHMARK(BM_UrlPatternTestParsedUrl);

void BM_UrlPatternTestString(benchmark::State& state) {
  const auto pattern = novra::web::UrlPattern::create("http://localhost:8081/*");
  const novra::web::UrlPatternInput input = std::string("http://localhost:8081/");
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test(input));
}
BENCHMARK(BM_UrlPatternTestString);

void BM_UrlPatternCreate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(novra::web::UrlPattern::create("http://localhost:8081/*"));
}
BENCHMARK(BM_UrlPatternCreate);

}  // namespace
