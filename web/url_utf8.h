#pragma once

#include <string>
#include <string_view>

namespace novra::web {

// UTF-8 decode without BOM handling, re-encoded as UTF-8: each maximal invalid subsequence
// becomes U+FFFD, as the Encoding Standard's UTF-8 decoder does. Valid input comes back unchanged.
std::string utf8_decode_lossy(std::string_view bytes);

}  // namespace novra::web
