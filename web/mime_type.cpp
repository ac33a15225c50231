#include "web/mime_type.h"

namespace novra::web {

std::string MimeType::essence() const {
  return type + "/" + subtype;
}
std::string MimeType::serialize() const {
  return essence();
}

std::expected<MimeType, Error> parse_mime_type(std::string_view) {
  return std::unexpected(Error{"not implemented"});
}

}  // namespace novra::web
