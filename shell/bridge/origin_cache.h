#pragma once

// The caller's address from a bridge request's Origin header, parsed once per origin: a page
// sends the same Origin with every call it makes.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "web/url/url.h"

namespace novra::shell {

class OriginCache {
 public:
  // The parsed address, or nothing when the text is not a valid URL.
  std::optional<web::Url> parse(std::string_view origin);

 private:
  std::mutex mutex_;
  bool filled_ = false;
  std::string origin_;
  std::optional<web::Url> url_;
};

}  // namespace novra::shell
