#pragma once

// A page message that the engine hands over as the JSON form of the value the page posted
// (WebView2 gives it as UTF-16 text). A posted string is read back with its length: a U+0000
// in it stays there for the bridge to refuse, and a lone surrogate, raw or escaped, becomes
// U+FFFD.

#include <optional>
#include <string>
#include <string_view>

namespace novra::shell {

struct PostedText {
  std::string text;        // UTF-8
  bool too_large = false;  // over kMaxRequestBody in UTF-8: text is empty, nothing was made
};

// The string that json, one JSON string literal, stands for; its size is judged against the
// cap before it is made. Nothing when json is not one string literal (another kind of value,
// or no JSON at all).
std::optional<PostedText> posted_string(std::u16string_view json);

}  // namespace novra::shell
