#include <string>

#include "shell/bridge/names.h"
#include "shell/own_origin_base.h"

namespace novra::shell {

// The engine serves the own origin from a reserved host under "localhost", in "http" unless
// the window asks for "https".
std::string own_origin_base(bool use_https) {
  return std::string(use_https ? "https://" : "http://") + std::string(kOwnSchemeWord) + ".localhost/";
}

OwnOriginForm own_origin_form() {
  return OwnOriginForm::http_host;
}

}  // namespace novra::shell
