// Arbitrary own-origin addresses: with the start page in the table every one is answered 200
// with it; asset keys always start with "/" and hold no empty or "." component.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/own_origin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace novra::shell;
  static const std::vector<std::uint8_t> start_page = {'<', 'h', 't', 'm', 'l', '>'};
  static const AssetLookup lookup = [](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    if (path.empty() || path.front() != '/' || (path.size() > 1 && path.back() == '/')) std::abort();
    if (path.find("//") != std::string_view::npos || path.find("/./") != std::string_view::npos) std::abort();
    if (path == "/index.html") return start_page;
    return std::nullopt;
  };

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const HttpRequest request{.method = "GET", .url = std::string(input), .headers = {}, .body = {}};
  const HttpResponse response = serve_own_origin(lookup, request, "http://localhost:8081");
  if (response.status != 200 || response.body != start_page) std::abort();

  const std::string prefixed = "novra://localhost/" + std::string(input);
  const HttpResponse served = serve_own_origin(
      lookup, {.method = "GET", .url = prefixed, .headers = {}, .body = {}}, "http://localhost:8081");
  if (served.status != 200 || served.body != start_page) std::abort();
  return 0;
}
