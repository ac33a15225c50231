#pragma once

// WHATWG MIME Sniffing: "identify an unknown MIME type" from a resource's leading bytes, and
// the signature tables it is built from.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace novra::web {

// The standard's resource header: no more than this many leading bytes are looked at.
inline constexpr std::size_t kSniffHeaderSize = 1445;

// Returns the standard's answer, a constant: a recognised type, or at the end "text/plain"
// (no binary data byte) or "application/octet-stream". sniff_scriptable enables the
// scriptable signatures (HTML, XML, PDF).
std::string_view identify_unknown_mime_type(std::span<const std::uint8_t> bytes, bool sniff_scriptable);

// The same rules without the final text-or-binary decision: the type of the first signature
// that matches (the BOM rows give "text/plain"), or an empty view when none does.
std::string_view match_signature(std::span<const std::uint8_t> bytes, bool sniff_scriptable);

// Whether the resource header holds a binary data byte.
bool contains_binary_data_byte(std::span<const std::uint8_t> bytes);

// The standard's separate pattern-matching algorithms; each gives an empty view for "undefined".
std::string_view match_image_type(std::span<const std::uint8_t> bytes);
std::string_view match_audio_or_video_type(std::span<const std::uint8_t> bytes);
std::string_view match_font_type(std::span<const std::uint8_t> bytes);  // not used by the rules above
std::string_view match_archive_type(std::span<const std::uint8_t> bytes);

}  // namespace novra::web
