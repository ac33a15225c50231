#include "shell/http.h"

#include <algorithm>

#include "web/ascii.h"

namespace novra::shell {
namespace {

bool equals_ascii_case_insensitive(std::string_view a, std::string_view b) {
  // Callers mostly ask for a name in the case it was sent in: one plain comparison settles it.
  return a == b || web::equals_ignoring_ascii_case(a, b);
}

}  // namespace

std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
  for (const auto& [field, value] : headers) {
    if (equals_ascii_case_insensitive(field, name)) return std::string_view{value};
  }
  return std::nullopt;
}

std::string_view without_query_and_fragment(std::string_view address) {
  // One pass: find_first_of would search the two-character set once per character.
  const auto end = std::ranges::find_if(address, [](char c) { return c == '?' || c == '#'; });
  return address.substr(0, static_cast<std::size_t>(end - address.begin()));
}

}  // namespace novra::shell
