#include "shell/bridge/names.h"
#include "shell/own_origin_base.h"

namespace novra::shell {

// The engine cannot intercept "http", so the own origin is a scheme of its own either way.
std::string own_origin_base(bool) {
  return std::string(kOwnOriginInternalPrefix) + "/";
}

OwnOriginForm own_origin_form() {
  return OwnOriginForm::custom_scheme;
}

}  // namespace novra::shell
