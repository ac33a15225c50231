/*
 * Compiles the text of a URL pattern into a remote context, or returns an error that quotes the
 * pattern beside the reason.
 */
#include "context/grant.h"

namespace novra::context {

std::expected<RemoteContext, Error> make_remote_context(std::string_view pattern_source) {
  auto pattern = web::UrlPattern::create(pattern_source);
  if (!pattern)
    return std::unexpected(
        Error{"invalid URL pattern \"" + std::string(pattern_source) + "\": " + pattern.error().message});
  return RemoteContext{std::string(pattern_source), *std::move(pattern)};
}

}  // namespace novra::context
