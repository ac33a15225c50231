#pragma once

// The own origin as the web view of this platform addresses it: the base address of a
// window's app paths. Defined once per platform (a custom scheme where the engine cannot
// intercept "http", the reserved "http" host elsewhere).

#include <string>

namespace novra::shell {

// With a trailing "/"; use_https picks the "https" form where the platform has one.
std::string own_origin_base(bool use_https);

// How pages of this platform see the shell's registered schemes (own origin, bridge).
enum class OwnOriginForm {
  custom_scheme,  // <name>://localhost: "http(s)://<name>.localhost" is an ordinary address here
  http_host,      // http(s)://<name>.localhost, which the engine intercepts on every port
};
OwnOriginForm own_origin_form();

}  // namespace novra::shell
