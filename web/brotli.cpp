/*
 * Wraps the brotli library's streaming decoder and encoder so that a whole buffer goes in and
 * either a whole buffer or an error comes out. Both directions run the same loop: stretch the
 * output vector over its capacity, let the library write into the unused tail, then trim the
 * vector to the bytes really written. The library moves the input pointer and count forward
 * itself, so these live outside the loops and carry over between passes. A unique_ptr holds the
 * library state and releases it on every return path.
 */
#include "web/brotli.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <memory>

namespace novra::web {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
struct EncoderDeleter {
  void operator()(BrotliEncoderState* state) const { BrotliEncoderDestroyInstance(state); }
};

std::unexpected<Error> decode_error(std::string_view what) {
  return std::unexpected(Error{"brotli: " + std::string(what)});
}

}  // namespace

std::expected<std::vector<std::uint8_t>, Error> brotli_decompress(std::span<const std::uint8_t> stream) {
  return brotli_decompress(stream, kBrotliMaxDecodedSize);
}

std::expected<std::vector<std::uint8_t>, Error> brotli_decompress(std::span<const std::uint8_t> stream,
                                                                  std::size_t max_decoded_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return decode_error("cannot create decoder");

  std::vector<std::uint8_t> output;
  output.reserve(std::min(stream.size(), max_decoded_size));

  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  for (;;) {
    // Decode straight into the vector's spare capacity; grow it (doubling, capped) when full.
    // At the cap the decoder still runs, with no room, so a stream ending exactly there succeeds.
    if (output.size() == output.capacity() && output.size() < max_decoded_size) {
      // The floor of 256 matters for an empty start, since doubling a capacity of 0 would stay at
      // 0. From a capacity of 100 the request is 256, then 512, unless the limit is lower.
      std::size_t grown = std::max<std::size_t>(output.capacity() * 2, 256);
      output.reserve(std::min(grown, max_decoded_size));
    }
    std::size_t used = output.size();
    std::size_t available_out = output.capacity() - used;
    // Resizing to the capacity turns the spare bytes into real elements without moving the buffer,
    // so next_out, taken afterwards, stays valid until the trim. That trim makes size() the
    // decoded count, which the growth test, the limit test and the next pass rely on.
    output.resize(output.capacity());
    std::uint8_t* next_out = output.data() + used;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                               &available_out, &next_out, nullptr);
    output.resize(static_cast<std::size_t>(next_out - output.data()));
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return decode_error("data after the end of the stream");
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        if (output.size() >= max_decoded_size) return decode_error("decoded size exceeds limit");
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // The whole stream was given, so wanting more means it was cut short.
        return decode_error("stream cut short");
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return decode_error(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
  }
}

std::expected<std::vector<std::uint8_t>, Error> brotli_compress(std::span<const std::uint8_t> data,
                                                                int quality, int window_bits) {
  // Both ranges are checked while the values are signed, because the casts below would turn -1
  // into 4294967295.
  if (quality < BROTLI_MIN_QUALITY || quality > BROTLI_MAX_QUALITY)
    return std::unexpected(Error{"brotli: quality out of range 0..11"});
  if (window_bits < BROTLI_MIN_WINDOW_BITS || window_bits > BROTLI_MAX_WINDOW_BITS)
    return std::unexpected(Error{"brotli: window bits out of range 10..24"});

  std::unique_ptr<BrotliEncoderState, EncoderDeleter> encoder(
      BrotliEncoderCreateInstance(nullptr, nullptr, nullptr));
  if (!encoder) return std::unexpected(Error{"brotli: cannot create encoder"});
  // Parameters must be set before the first compress call; the encoder refuses changes once it has
  // started.
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality));
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, static_cast<std::uint32_t>(window_bits));
  // The cap of 2^30 keeps the cast from wrapping: a 4 GiB input would otherwise give a hint of 0.
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                            static_cast<std::uint32_t>(std::min<std::size_t>(data.size(), 1u << 30)));

  std::vector<std::uint8_t> output;
  // The bound is 0 when it would overflow; the loop below grows the buffer in that case.
  output.reserve(BrotliEncoderMaxCompressedSize(data.size()));
  const std::uint8_t* next_in = data.data();
  std::size_t available_in = data.size();
  while (true) {
    if (output.size() == output.capacity()) output.reserve(std::max<std::size_t>(output.capacity() * 2, 256));
    std::size_t used = output.size();
    std::size_t available_out = output.capacity() - used;
    output.resize(output.capacity());
    std::uint8_t* next_out = output.data() + used;
    // All input is present from the start, so each pass asks to finish. Passes repeat until the
    // encoder has no output left to hand over.
    if (!BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &available_in, &next_in,
                                     &available_out, &next_out, nullptr)) {
      return std::unexpected(Error{"brotli: encoding failed"});
    }
    output.resize(static_cast<std::size_t>(next_out - output.data()));
    if (BrotliEncoderIsFinished(encoder.get())) return output;
  }
}

}  // namespace novra::web
