#pragma once

// WHATWG MIME Sniffing: "identify an unknown MIME type" from a resource's leading bytes.

#include <cstdint>
#include <span>
#include <string_view>

namespace novra::web {

// Returns the standard's answer, a constant: a recognised type, or at the end "text/plain"
// (no binary data byte) or "application/octet-stream". sniff_scriptable enables the
// scriptable signatures (HTML, XML, PDF). Only the first 1445 bytes are looked at.
std::string_view identify_unknown_mime_type(std::span<const std::uint8_t> bytes, bool sniff_scriptable);

}  // namespace novra::web
