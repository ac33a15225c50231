#pragma once

#include <string>
#include <string_view>

#include "web/url/url.h"

namespace novra::web {

// Whether byte belongs to the percent-encode set (every byte above 0x7E does, so the
// UTF-8 bytes of any non-ASCII code point are encoded one by one).
bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set);

// Appends input to out, percent-encoding the bytes in set (hex digits in upper case).
void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet set);

}  // namespace novra::web
