#include "web/mime/sniff_media.h"

#include <cstddef>

namespace novra::web {
namespace {

bool bytes_equal(std::span<const std::uint8_t> bytes, std::size_t at,
                 std::span<const std::uint8_t> expected) {
  if (at > bytes.size() || bytes.size() - at < expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (bytes[at + i] != expected[i]) return false;
  return true;
}

constexpr std::uint8_t kFtyp[] = {'f', 't', 'y', 'p'};
constexpr std::uint8_t kMp4Brand[] = {'m', 'p', '4'};
constexpr std::uint8_t kEbmlMagic[] = {0x1A, 0x45, 0xDF, 0xA3};
constexpr std::uint8_t kWebm[] = {'w', 'e', 'b', 'm'};

// Length of the EBML variable-size integer starting at bytes[at]: one more than the number of
// leading zero bits of its first byte, at most 8.
// https://mimesniff.spec.whatwg.org/#parse-a-vint
std::size_t vint_size(std::span<const std::uint8_t> bytes, std::size_t at) {
  constexpr std::size_t kMaxVintLength = 8;
  std::uint8_t mask = 0x80;
  std::size_t size = 1;
  while (size < kMaxVintLength && size < bytes.size() && (bytes[at] & mask) == 0) {
    mask >>= 1;
    ++size;
  }
  return size;
}

// "webm" at offset, possibly preceded by 0x00 bytes.
// https://mimesniff.spec.whatwg.org/#matching-a-padded-sequence
bool matches_padded_webm(std::span<const std::uint8_t> bytes, std::size_t offset) {
  while (offset < bytes.size() && bytes[offset] == 0x00) ++offset;
  return bytes_equal(bytes, offset, kWebm);
}

struct Mp3Frame {
  unsigned version;      // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  unsigned bitrate;      // bits per second
  unsigned sample_rate;  // samples per second
  bool padded;
};

constexpr unsigned kMpeg1Layer3Rates[] = {0,      32000,  40000,  48000,  56000,  64000,  80000, 96000,
                                          112000, 128000, 160000, 192000, 224000, 256000, 320000};
constexpr unsigned kMpeg2Layer3Rates[] = {0,     8000,  16000, 24000,  32000,  40000,  48000, 56000,
                                          64000, 80000, 96000, 112000, 128000, 144000, 160000};
constexpr unsigned kMpeg1SampleRates[] = {44100, 48000, 32000};

// An MPEG audio Layer III frame header at bytes[at]: sync bits, a layer, a bit rate and a
// sample rate that are not reserved.
// https://mimesniff.spec.whatwg.org/#match-an-mp3-header
bool matches_mp3_header(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return false;
  if (bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) return false;
  unsigned layer = (bytes[at + 1] & 0x06) >> 1;
  if (layer != 1) return false;  // 1 is Layer III; 0 is reserved
  unsigned bitrate_index = (bytes[at + 2] & 0xF0) >> 4;
  if (bitrate_index == 15) return false;
  unsigned sample_rate_index = (bytes[at + 2] & 0x0C) >> 2;
  return sample_rate_index != 3;
}

// https://mimesniff.spec.whatwg.org/#parse-an-mp3-frame
Mp3Frame parse_mp3_frame(std::span<const std::uint8_t> bytes, std::size_t at) {
  Mp3Frame frame{};
  frame.version = (bytes[at + 1] & 0x18) >> 3;
  unsigned bitrate_index = (bytes[at + 2] & 0xF0) >> 4;
  frame.bitrate = frame.version == 3 ? kMpeg1Layer3Rates[bitrate_index] : kMpeg2Layer3Rates[bitrate_index];
  frame.sample_rate = kMpeg1SampleRates[(bytes[at + 2] & 0x0C) >> 2];
  if (frame.version == 2) frame.sample_rate /= 2;
  if (frame.version == 0) frame.sample_rate /= 4;
  frame.padded = (bytes[at + 2] & 0x02) != 0;
  return frame;
}

// https://mimesniff.spec.whatwg.org/#compute-an-mp3-frame-size
std::size_t mp3_frame_size(const Mp3Frame& frame) {
  // A Layer III frame holds 1152 samples in MPEG-1 and 576 in MPEG-2 and 2.5.
  unsigned scale = frame.version == 3 ? 144 : 72;
  std::size_t size = std::size_t{frame.bitrate} * scale / frame.sample_rate;
  return frame.padded ? size + 1 : size;
}

}  // namespace

// https://mimesniff.spec.whatwg.org/#signature-for-mp4
bool matches_mp4_signature(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12) return false;
  std::size_t box_size = (std::size_t{bytes[0]} << 24) | (std::size_t{bytes[1]} << 16) |
                         (std::size_t{bytes[2]} << 8) | std::size_t{bytes[3]};
  if (bytes.size() < box_size || box_size % 4 != 0) return false;
  if (!bytes_equal(bytes, 4, kFtyp)) return false;
  if (bytes_equal(bytes, 8, kMp4Brand)) return true;
  // Compatible brands follow the major brand's version; box_size <= size keeps reads in bounds.
  for (std::size_t read = 16; read < box_size; read += 4)
    if (bytes_equal(bytes, read, kMp4Brand)) return true;
  return false;
}

// https://mimesniff.spec.whatwg.org/#signature-for-webm
bool matches_webm_signature(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || !bytes_equal(bytes, 0, kEbmlMagic)) return false;
  // Look for the DocType element (ID 0x42 0x82) among the first header bytes.
  for (std::size_t iter = 4; iter < bytes.size() && iter < 38; ++iter) {
    if (iter + 1 >= bytes.size() || bytes[iter] != 0x42 || bytes[iter + 1] != 0x82) continue;
    iter += 2;
    if (iter >= bytes.size()) return false;
    iter += vint_size(bytes, iter);
    // The standard stops unless more than four bytes follow the size.
    if (iter + 4 >= bytes.size()) return false;
    if (matches_padded_webm(bytes, iter)) return true;
  }
  return false;
}

// https://mimesniff.spec.whatwg.org/#signature-for-mp3-without-id3
bool matches_mp3_without_id3_signature(std::span<const std::uint8_t> bytes) {
  // Two consecutive frame headers, the second where the first frame's size says it starts.
  if (!matches_mp3_header(bytes, 0)) return false;
  std::size_t skipped = mp3_frame_size(parse_mp3_frame(bytes, 0));
  if (skipped < 4 || skipped > bytes.size()) return false;
  return matches_mp3_header(bytes, skipped);
}

}  // namespace novra::web
