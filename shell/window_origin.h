#pragma once

// The window origin of a web view, fixed from its configured address when it is made.

#include <string>
#include <string_view>

namespace novra::shell {

// data: → "null"; http(s) → scheme://host[:port]; any other scheme → "http://<scheme>.localhost".
// An address that does not parse has the opaque origin "null".
std::string window_origin_of(std::string_view configured_address);

}  // namespace novra::shell
