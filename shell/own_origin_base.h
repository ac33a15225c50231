#pragma once

// The own origin as the web view of this platform addresses it: the base address of a
// window's app paths. Defined once per platform (a custom scheme where the engine cannot
// intercept "http", the reserved "http" host elsewhere).

#include <string>

namespace novra::shell {

// With a trailing "/"; use_https picks the "https" form where the platform has one.
std::string own_origin_base(bool use_https);

}  // namespace novra::shell
