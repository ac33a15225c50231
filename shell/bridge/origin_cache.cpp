/*
 * Remembers the last origin text with its parse result, failures included, under a mutex; a
 * different text replaces both.
 */
#include "shell/bridge/origin_cache.h"

namespace novra::shell {

std::optional<web::Url> OriginCache::parse(std::string_view origin) {
  std::lock_guard lock(mutex_);
  if (filled_ && origin == origin_) return url_;
  auto parsed = web::parse_url(origin);
  url_ = parsed ? std::optional<web::Url>(std::move(*parsed)) : std::nullopt;
  origin_.assign(origin);
  filled_ = true;
  return url_;
}

}  // namespace novra::shell
