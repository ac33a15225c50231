#pragma once

// WHATWG MIME Sniffing: the MIME type groups and "minimize a supported MIME type". Reached by
// the computed MIME type and the tests only: kept so the standard's algorithm is whole.

#include <string>
#include <string_view>

#include "web/mime/mime_type.h"

namespace novra::web {

bool is_image_mime_type(const MimeType& mime);
bool is_audio_or_video_mime_type(const MimeType& mime);
bool is_font_mime_type(const MimeType& mime);
bool is_zip_based_mime_type(const MimeType& mime);
bool is_archive_mime_type(const MimeType& mime);
bool is_xml_mime_type(const MimeType& mime);
bool is_html_mime_type(const MimeType& mime);
bool is_scriptable_mime_type(const MimeType& mime);
bool is_javascript_mime_type(const MimeType& mime);
bool is_json_mime_type(const MimeType& mime);

// ASCII case-insensitive comparison of text with the JavaScript essences (a script's "type").
bool is_javascript_mime_type_essence_match(std::string_view text);

// The standard leaves "supported by the user agent" to the caller, so it is passed in.
std::string minimize_supported_mime_type(const MimeType& mime, bool supported_by_user_agent);

}  // namespace novra::web
