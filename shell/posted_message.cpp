#include "shell/posted_message.h"

#include "shell/http.h"
#include "web/json_string.h"

namespace novra::shell {
namespace {

std::size_t skip_space(std::u16string_view json, std::size_t at) {
  while (at < json.size() &&
         (json[at] == u' ' || json[at] == u'\t' || json[at] == u'\n' || json[at] == u'\r'))
    ++at;
  return at;
}

// Hands each UTF-8 byte of the string literal to take_byte; false when json is not exactly one
// string literal (JSON whitespace around it allowed).
template <typename TakeByte>
bool walk_string_literal(std::u16string_view json, TakeByte&& take_byte) {
  const std::size_t at = skip_space(json, 0);
  if (at == json.size() || json[at] != u'"') return false;
  const auto end = web::decode_json_string(json, at + 1, take_byte);
  return end && skip_space(json, *end) == json.size();
}

}  // namespace

std::optional<PostedText> posted_string(std::u16string_view json) {
  // Counted first, so a text over the cap is refused without being made.
  std::size_t size = 0;
  if (!walk_string_literal(json, [&size](char) { ++size; })) return std::nullopt;
  if (size > kMaxRequestBody) return PostedText{.text = {}, .too_large = true};
  PostedText posted;
  posted.text.reserve(size);
  walk_string_literal(json, [&posted](char byte) { posted.text.push_back(byte); });
  return posted;
}

}  // namespace novra::shell
