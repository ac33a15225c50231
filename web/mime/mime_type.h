#pragma once

// WHATWG MIME Sniffing: "parse a MIME type" and "serialize a MIME type".

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/error.h"

namespace novra::web {

struct MimeType {
  std::string type;     // ASCII lower case
  std::string subtype;  // ASCII lower case
  // Names in ASCII lower case, in the order first seen; a repeated name keeps its first value.
  std::vector<std::pair<std::string, std::string>> parameters;

  std::string essence() const;    // "type/subtype"
  std::string serialize() const;  // essence, then ";name=value" with values quoted where needed
};

// Takes any bytes; text that the standard turns into failure gives an error.
std::expected<MimeType, Error> parse_mime_type(std::string_view text);

}  // namespace novra::web
