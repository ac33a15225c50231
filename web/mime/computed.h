#pragma once

// WHATWG MIME Sniffing: the computed MIME type of a resource from its supplied type (the
// Content-Type value) and its leading bytes. The program itself sniffs only bodies it serves
// without a type (identify_unknown_mime_type); this completes the standard's algorithm so the
// conformance tests hold the shared tables to it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace novra::web {

// "Rules for distinguishing if a resource is text or binary": "text/plain" or
// "application/octet-stream", never a scriptable type.
std::string_view distinguish_text_or_binary(std::span<const std::uint8_t> bytes);

// "MIME type sniffing algorithm". content_type is the last Content-Type value as received,
// or nothing when there was none. Every image, audio and video type counts as supported.
// The answer is a serialised MIME type (the supplied one keeps its parameters).
std::string compute_mime_type(std::optional<std::string_view> content_type,
                              std::span<const std::uint8_t> bytes, bool no_sniff);

}  // namespace novra::web
