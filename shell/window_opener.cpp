#include "shell/window_opener.h"

#include "web/url/url.h"

namespace novra::shell {

bool keeps_opener(std::string_view opener_address, std::string_view target_address) {
  if (target_address.empty() || target_address == "about:blank") return true;
  const auto opener = web::parse_url(opener_address);
  const auto target = web::parse_url(target_address);
  if (!opener || !target) return false;
  // An opaque origin is the same as no other, itself included.
  const std::string origin = target->origin();
  return origin != "null" && origin == opener->origin();
}

}  // namespace novra::shell
