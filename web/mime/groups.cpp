/*
 * Sorts parsed MIME types into groups by looking at the type, the subtype's suffix or the whole
 * essence, then uses some of those groups to reduce a type to one representative name. The group
 * tests compare exactly, which works because parse_mime_type stores type and subtype in lower
 * case; a MimeType filled in by hand must keep to that. Parameters play no part in the answers.
 * The groups overlap, so code that picks a single answer depends on the order of its tests.
 */
#include "web/mime/groups.h"

#include <algorithm>
#include <array>

#include "web/ascii.h"

namespace novra::web {
namespace {

constexpr std::array<std::string_view, 16> kJavaScriptEssences = {
    "application/ecmascript",
    "application/javascript",
    "application/x-ecmascript",
    "application/x-javascript",
    "text/ecmascript",
    "text/javascript",
    "text/javascript1.0",
    "text/javascript1.1",
    "text/javascript1.2",
    "text/javascript1.3",
    "text/javascript1.4",
    "text/javascript1.5",
    "text/jscript",
    "text/livescript",
    "text/x-ecmascript",
    "text/x-javascript",
};

constexpr std::array<std::string_view, 7> kFontEssences = {
    "application/font-cff",        "application/font-otf",  "application/font-sfnt",
    "application/font-ttf",        "application/font-woff", "application/vnd.ms-fontobject",
    "application/vnd.ms-opentype",
};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// https://mimesniff.spec.whatwg.org/#mime-type-groups
bool is_image_mime_type(const MimeType& mime) {
  return mime.type == "image";
}

bool is_audio_or_video_mime_type(const MimeType& mime) {
  // Ogg needs its essence compared because its type is "application", which the two type tests
  // miss.
  return mime.type == "audio" || mime.type == "video" || mime.essence() == "application/ogg";
}

bool is_font_mime_type(const MimeType& mime) {
  return mime.type == "font" || contains(kFontEssences, mime.essence());
}

bool is_zip_based_mime_type(const MimeType& mime) {
  return mime.subtype.ends_with("+zip") || mime.essence() == "application/zip";
}

bool is_archive_mime_type(const MimeType& mime) {
  // Unlike the ZIP group, this one accepts no suffix: application/epub+zip is ZIP-based but not an
  // archive here.
  auto essence = mime.essence();
  return essence == "application/x-rar-compressed" || essence == "application/zip" ||
         essence == "application/x-gzip";
}

bool is_xml_mime_type(const MimeType& mime) {
  auto essence = mime.essence();
  return mime.subtype.ends_with("+xml") || essence == "text/xml" || essence == "application/xml";
}

bool is_html_mime_type(const MimeType& mime) {
  return mime.essence() == "text/html";
}

bool is_scriptable_mime_type(const MimeType& mime) {
  return is_xml_mime_type(mime) || is_html_mime_type(mime) || mime.essence() == "application/pdf";
}

bool is_javascript_mime_type(const MimeType& mime) {
  return contains(kJavaScriptEssences, mime.essence());
}

bool is_json_mime_type(const MimeType& mime) {
  auto essence = mime.essence();
  return mime.subtype.ends_with("+json") || essence == "application/json" || essence == "text/json";
}

// https://mimesniff.spec.whatwg.org/#javascript-mime-type-essence-match
bool is_javascript_mime_type_essence_match(std::string_view text) {
  // Works on raw text, so nothing is trimmed or split off first: "TEXT/JavaScript" matches, but
  // "text/javascript; charset=utf-8" does not.
  return std::any_of(kJavaScriptEssences.begin(), kJavaScriptEssences.end(),
                     [text](std::string_view essence) { return equals_ignoring_ascii_case(text, essence); });
}

// https://mimesniff.spec.whatwg.org/#minimize-a-supported-mime-type
std::string minimize_supported_mime_type(const MimeType& mime, bool supported_by_user_agent) {
  if (is_javascript_mime_type(mime)) return "text/javascript";
  if (is_json_mime_type(mime)) return "application/json";
  // Must come before the XML test, which SVG also passes through its +xml suffix and which would
  // turn it into application/xml.
  if (mime.essence() == "image/svg+xml") return "image/svg+xml";
  if (is_xml_mime_type(mime)) return "application/xml";
  if (supported_by_user_agent) return mime.essence();
  // An empty string tells the caller that there is no minimized type.
  return "";
}

}  // namespace novra::web
