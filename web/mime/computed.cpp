/*
 * Settles the MIME type of a resource from its declared type and its leading bytes. The checks in
 * compute_mime_type run from strongest to weakest claim, and the first that applies returns, so
 * their order is part of the result. Bytes are consulted for a missing or unknown type, for a few
 * exact plain-text values, and for images, audio and video; otherwise the declared type stands.
 */
#include "web/mime/computed.h"

#include <algorithm>
#include <array>

#include "web/mime/groups.h"
#include "web/mime/mime_type.h"
#include "web/mime/sniff.h"

namespace novra::web {
namespace {

// Exact values that old Apache servers sent for files of unknown type.
constexpr std::array<std::string_view, 4> kApacheBugValues = {
    "text/plain",
    "text/plain; charset=ISO-8859-1",
    "text/plain; charset=iso-8859-1",
    "text/plain; charset=UTF-8",
};

bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

// https://mimesniff.spec.whatwg.org/#rules-for-text-or-binary
std::string_view distinguish_text_or_binary(std::span<const std::uint8_t> bytes) {
  const auto header = bytes.first(std::min(bytes.size(), kSniffHeaderSize));
  // Byte order marks are tested before the binary scan, because UTF-16 text holds zero bytes that
  // would count as binary.
  if (starts_with(header, {0xFE, 0xFF}) || starts_with(header, {0xFF, 0xFE})) return "text/plain";
  if (starts_with(header, {0xEF, 0xBB, 0xBF})) return "text/plain";
  if (!contains_binary_data_byte(header)) return "text/plain";
  return "application/octet-stream";
}

// https://mimesniff.spec.whatwg.org/#mime-type-sniffing-algorithm
std::string compute_mime_type(std::optional<std::string_view> content_type,
                              std::span<const std::uint8_t> bytes, bool no_sniff) {
  std::optional<MimeType> supplied;
  bool check_for_apache_bug = false;
  if (content_type) {
    // Compares the raw header before parsing, so case and spacing count:
    // "text/plain;charset=UTF-8" does not match.
    check_for_apache_bug =
        std::find(kApacheBugValues.begin(), kApacheBugValues.end(), *content_type) != kApacheBugValues.end();
    if (auto parsed = parse_mime_type(*content_type)) supplied = std::move(*parsed);
  }

  if (supplied && (is_xml_mime_type(*supplied) || is_html_mime_type(*supplied))) return supplied->serialize();
  // This precedes the no_sniff return, so a missing, unparsable or unknown type is still
  // identified from the bytes, with no_sniff passed on inverted.
  if (!supplied || supplied->essence() == "unknown/unknown" || supplied->essence() == "application/unknown" ||
      supplied->essence() == "*/*")
    return std::string(identify_unknown_mime_type(bytes, !no_sniff));
  if (no_sniff) return supplied->serialize();
  if (check_for_apache_bug) return std::string(distinguish_text_or_binary(bytes));
  // A recognised signature replaces the declared type; an empty match falls through to it.
  if (is_image_mime_type(*supplied))
    if (auto matched = match_image_type(bytes); !matched.empty()) return std::string(matched);
  if (is_audio_or_video_mime_type(*supplied))
    if (auto matched = match_audio_or_video_type(bytes); !matched.empty()) return std::string(matched);
  return supplied->serialize();
}

}  // namespace novra::web
