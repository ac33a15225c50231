#include "web/glob.h"

namespace novra::web {

bool glob_match(std::string_view pattern, std::string_view text) {
  return pattern == text;
}

std::expected<void, Error> validate_glob(std::string_view) {
  return {};
}

}  // namespace novra::web
