#pragma once

// The computed media signatures of MIME Sniffing (MP4, WebM, MP3 without ID3), which are
// algorithms rather than byte patterns.

#include <cstdint>
#include <span>

namespace novra::web {

bool matches_mp4_signature(std::span<const std::uint8_t> bytes);
bool matches_webm_signature(std::span<const std::uint8_t> bytes);
bool matches_mp3_without_id3_signature(std::span<const std::uint8_t> bytes);

}  // namespace novra::web
