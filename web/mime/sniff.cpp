/*
 * Guesses a MIME type from the leading bytes of a resource by comparing them with masked byte
 * patterns. Each public function first cuts its input to the resource header, then walks one or
 * more signature tables, and the first matching row gives the type. Audio and video also go
 * through the computed checks of sniff_media.h when no row fits. match_signature chains the tables
 * in a fixed order, and identify_unknown_mime_type adds a text-or-binary decision when that chain
 * finds nothing. An empty view means "no match" throughout, so no row may have an empty type.
 */
#include "web/mime/sniff.h"

#include <algorithm>

#include "web/mime/sniff_media.h"

namespace novra::web {
namespace {

// One row of the standard's signature tables. A mask byte of 0xFF compares exactly, 0xDF
// ignores ASCII case, 0x00 ignores the byte. With skip_whitespace, leading whitespace bytes
// are passed over; with tag_terminated, the pattern must be followed by a blank or ">".
struct Signature {
  // Holds the bytes as they look after masking, since only the input is masked. A letter under a
  // 0xDF mask must therefore be written in upper case.
  std::string_view pattern;
  std::string_view mask;
  bool skip_whitespace;
  bool tag_terminated;
  // Points at a string literal, so a returned type stays valid after the sniffed bytes are gone.
  std::string_view type;
};

bool is_whitespace_byte(std::uint8_t b) {
  return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

// https://mimesniff.spec.whatwg.org/#binary-data-byte
bool is_binary_data_byte(std::uint8_t b) {
  // The gaps between the ranges are tab, line feed, form feed, carriage return and escape (0x1B).
  // Bytes from 0x20 up, including all those above 0x7F, do not count as binary.
  return b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F);
}

// https://mimesniff.spec.whatwg.org/#pattern-matching-algorithm
bool matches(std::span<const std::uint8_t> input, const Signature& signature) {
  const std::string_view pattern = signature.pattern;
  // Only an early exit: skipping whitespace can leave fewer bytes than the pattern needs, so the
  // loop below checks the bound again.
  if (input.size() < pattern.size()) return false;
  std::size_t s = 0;
  if (signature.skip_whitespace)
    while (s < input.size() && is_whitespace_byte(input[s])) ++s;
  for (std::size_t p = 0; p < pattern.size(); ++p, ++s) {
    if (s >= input.size()) return false;
    // With mask 0xDF the input byte "h" (0x68) becomes 0x48 and equals the pattern's "H". A mask
    // of 0x00 always yields 0, so the pattern byte at that place must be 0 as well.
    auto mask = static_cast<std::uint8_t>(signature.mask[p]);
    if ((input[s] & mask) != static_cast<std::uint8_t>(pattern[p])) return false;
  }
  // Stops a short tag from claiming a longer one: for "<body>" the "<B" row matches two bytes,
  // then finds "o" and fails, which leaves the "<BODY" row to decide. Input that ends right after
  // the tag name does not match.
  if (signature.tag_terminated) return s < input.size() && (input[s] == 0x20 || input[s] == 0x3E);
  return true;
}

// Row order is priority, because the search stops at the first match.
template <std::size_t N>
std::string_view first_match(std::span<const std::uint8_t> input, const Signature (&table)[N]) {
  for (const Signature& signature : table)
    if (matches(input, signature)) return signature.type;
  return {};
}

using namespace std::string_view_literals;

// Scriptable types, in the standard's order (the HTML rows as the standard lists them).
constexpr Signature kScriptable[] = {
    {"<!DOCTYPE HTML", "\xFF\xFF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xFF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<HTML", "\xFF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<HEAD", "\xFF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<SCRIPT", "\xFF\xDF\xDF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<IFRAME", "\xFF\xDF\xDF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<H1", "\xFF\xDF\xFF", true, true, "text/html"},
    {"<DIV", "\xFF\xDF\xDF\xDF", true, true, "text/html"},
    {"<FONT", "\xFF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<TABLE", "\xFF\xDF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<A", "\xFF\xDF", true, true, "text/html"},
    {"<STYLE", "\xFF\xDF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<TITLE", "\xFF\xDF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<B", "\xFF\xDF", true, true, "text/html"},
    {"<BODY", "\xFF\xDF\xDF\xDF\xDF", true, true, "text/html"},
    {"<BR", "\xFF\xDF\xDF", true, true, "text/html"},
    {"<P", "\xFF\xDF", true, true, "text/html"},
    {"<!--", "\xFF\xFF\xFF\xFF", true, true, "text/html"},
    {"<?xml", "\xFF\xFF\xFF\xFF\xFF", true, false, "text/xml"},
    {"%PDF-", "\xFF\xFF\xFF\xFF\xFF", false, false, "application/pdf"},
};

// The sv suffix is needed wherever a pattern or mask contains a zero byte, because a plain literal
// would be cut off at the first one. Ignored bytes still count towards the length, so each BOM row
// needs four bytes of input.
constexpr Signature kNonScriptable[] = {
    {"%!PS-Adobe-", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false, false, "application/postscript"},
    {"\xFE\xFF\x00\x00"sv, "\xFF\xFF\x00\x00"sv, false, false, "text/plain"},  // UTF-16BE BOM
    {"\xFF\xFE\x00\x00"sv, "\xFF\xFF\x00\x00"sv, false, false, "text/plain"},  // UTF-16LE BOM
    {"\xEF\xBB\xBF\x00"sv, "\xFF\xFF\xFF\x00"sv, false, false, "text/plain"},  // UTF-8 BOM
};

// The RIFF row ignores bytes 4 to 7, the container's length field, and recognises WebP by bytes 8
// to 13. The RIFF rows for AVI and WAVE differ from it only from byte 8 on.
constexpr Signature kImages[] = {
    {"\x00\x00\x01\x00"sv, "\xFF\xFF\xFF\xFF", false, false, "image/x-icon"},
    {"\x00\x00\x02\x00"sv, "\xFF\xFF\xFF\xFF", false, false, "image/x-icon"},
    {"BM", "\xFF\xFF", false, false, "image/bmp"},
    {"GIF87a", "\xFF\xFF\xFF\xFF\xFF\xFF", false, false, "image/gif"},
    {"GIF89a", "\xFF\xFF\xFF\xFF\xFF\xFF", false, false, "image/gif"},
    {"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv, false,
     false, "image/webp"},
    {"\x89PNG\x0D\x0A\x1A\x0A", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false, false, "image/png"},
    {"\xFF\xD8\xFF", "\xFF\xFF\xFF", false, false, "image/jpeg"},
};

// "AIFF" and "AVI " stand in literals of their own because "A" is a hex digit and would be read as
// part of the \x00 escape before it. The "W" of "WAVE" is not one, so that row needs no split.
constexpr Signature kAudioVideo[] = {
    {".snd", "\xFF\xFF\xFF\xFF", false, false, "audio/basic"},
    {"FORM\x00\x00\x00\x00"
     "AIFF"sv,
     "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, false, "audio/aiff"},
    {"ID3", "\xFF\xFF\xFF", false, false, "audio/mpeg"},
    {"OggS\x00"sv, "\xFF\xFF\xFF\xFF\xFF", false, false, "application/ogg"},
    {"MThd\x00\x00\x00\x06"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false, false, "audio/midi"},
    {"RIFF\x00\x00\x00\x00"
     "AVI "sv,
     "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, false, "video/avi"},
    {"RIFF\x00\x00\x00\x00WAVE"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, false,
     "audio/wave"},
};

// The first row ignores 34 bytes and compares the two after them, so it needs at least 36 bytes of
// input. Being first, it wins over the rows below whenever "LP" stands there, whatever the opening
// bytes are.
constexpr Signature kFonts[] = {
    {"\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00LP"sv,
     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF"sv,
     false, false, "application/vnd.ms-fontobject"},
    {"\x00\x01\x00\x00"sv, "\xFF\xFF\xFF\xFF", false, false, "font/ttf"},
    {"OTTO", "\xFF\xFF\xFF\xFF", false, false, "font/otf"},
    {"ttcf", "\xFF\xFF\xFF\xFF", false, false, "font/collection"},
    {"wOFF", "\xFF\xFF\xFF\xFF", false, false, "font/woff"},
    {"wOF2", "\xFF\xFF\xFF\xFF", false, false, "font/woff2"},
};

constexpr Signature kArchives[] = {
    {"\x1F\x8B\x08", "\xFF\xFF\xFF", false, false, "application/x-gzip"},
    {"PK\x03\x04", "\xFF\xFF\xFF\xFF", false, false, "application/zip"},
    {"Rar!\x1A\x07\x00"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false, false, "application/x-rar-compressed"},
};

// Every row's mask must be as long as its pattern.
template <std::size_t N>
constexpr bool well_formed(const Signature (&table)[N]) {
  // matches() reads the mask at every index of the pattern, so a shorter mask would be read past
  // its end. The assertion below turns such a row into a build error.
  for (const Signature& signature : table)
    if (signature.pattern.size() != signature.mask.size()) return false;
  return true;
}
static_assert(well_formed(kScriptable) && well_formed(kNonScriptable) && well_formed(kImages) &&
              well_formed(kAudioVideo) && well_formed(kFonts) && well_formed(kArchives));

// https://mimesniff.spec.whatwg.org/#reading-the-resource-header
std::span<const std::uint8_t> resource_header(std::span<const std::uint8_t> bytes) {
  // Cutting twice gives the same span, so the public functions can pass an already cut header to
  // each other.
  return bytes.first(std::min(bytes.size(), kSniffHeaderSize));
}

}  // namespace

// https://mimesniff.spec.whatwg.org/#matching-an-image-type-pattern
std::string_view match_image_type(std::span<const std::uint8_t> bytes) {
  return first_match(resource_header(bytes), kImages);
}

// https://mimesniff.spec.whatwg.org/#matching-an-audio-or-video-type-pattern
std::string_view match_audio_or_video_type(std::span<const std::uint8_t> bytes) {
  const auto header = resource_header(bytes);
  if (auto type = first_match(header, kAudioVideo); !type.empty()) return type;
  // This check wants the whole first box inside the span it gets, so a file whose first box is
  // longer than the header is not recognised as MP4.
  if (matches_mp4_signature(header)) return "video/mp4";
  if (matches_webm_signature(header)) return "video/webm";
  if (matches_mp3_without_id3_signature(header)) return "audio/mpeg";
  return {};
}

// https://mimesniff.spec.whatwg.org/#matching-a-font-type-pattern
std::string_view match_font_type(std::span<const std::uint8_t> bytes) {
  return first_match(resource_header(bytes), kFonts);
}

// https://mimesniff.spec.whatwg.org/#matching-an-archive-type-pattern
std::string_view match_archive_type(std::span<const std::uint8_t> bytes) {
  return first_match(resource_header(bytes), kArchives);
}

std::string_view match_signature(std::span<const std::uint8_t> bytes, bool sniff_scriptable) {
  const auto header = resource_header(bytes);
  // With the flag off, "<html>" matches no other table, and identify_unknown_mime_type then calls
  // it text/plain.
  if (sniff_scriptable)
    if (auto type = first_match(header, kScriptable); !type.empty()) return type;
  if (auto type = first_match(header, kNonScriptable); !type.empty()) return type;
  if (auto type = match_image_type(header); !type.empty()) return type;
  if (auto type = match_audio_or_video_type(header); !type.empty()) return type;
  // Fonts are left out here, as the standard does: browsers do not sniff them in this context.
  return match_archive_type(header);
}

// https://mimesniff.spec.whatwg.org/#rules-for-identifying-an-unknown-mime-type
std::string_view identify_unknown_mime_type(std::span<const std::uint8_t> bytes, bool sniff_scriptable) {
  if (auto type = match_signature(bytes, sniff_scriptable); !type.empty()) return type;
  // Empty input matches no signature and holds no binary data byte, so it comes out as text/plain.
  return contains_binary_data_byte(bytes) ? "application/octet-stream" : "text/plain";
}

bool contains_binary_data_byte(std::span<const std::uint8_t> bytes) {
  return std::ranges::any_of(resource_header(bytes), is_binary_data_byte);
}

}  // namespace novra::web
