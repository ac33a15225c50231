/*
 * Gives the generic binary type whatever the bytes or flag.
 */
#include "web/mime_sniff.h"

namespace novra::web {

std::string_view identify_unknown_mime_type(std::span<const std::uint8_t>, bool) {
  return "application/octet-stream";
}

}  // namespace novra::web
