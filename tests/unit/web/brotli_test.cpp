/*
 * Checks the Brotli decoder against stored reference pairs and then the encoder against the
 * decoder. Between them the tests pin that a whole stream decodes exactly, that a cut, corrupt or
 * extended one is an error, and that an optional limit bounds the decoded size.
 */
#include "web/brotli.h"

#include <gtest/gtest.h>

#include "tests/support/testdata.h"

namespace novra::web {
namespace {

using testing::bytes_of;
using testing::read_bytes;
using testing::testdata_path;

const char* const kReferenceStreams[] = {
    "10x10y", "64x",      "backward65536",      "cp1251-utf16le", "cp852-utf8", "empty",
    "monkey", "quickfox", "random_org_10k.bin", "ukkonooa",       "x",          "xyzzy"};

TEST(Brotli, DecodesEveryReferenceStream) {
  for (const char* name : kReferenceStreams) {
    SCOPED_TRACE(name);
    auto expected = read_bytes(testdata_path(std::string("brotli/") + name));
    auto stream = read_bytes(testdata_path(std::string("brotli/") + name + ".compressed"));
    auto decoded = brotli_decompress(stream);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(*decoded, expected);
    // A limit equal to the decoded size is enough; one byte less is not.
    EXPECT_TRUE(brotli_decompress(stream, expected.size()).has_value());
    // For an empty result size() - 1 would wrap to the largest value, and the decode would rightly
    // succeed.
    if (!expected.empty()) {
      EXPECT_FALSE(brotli_decompress(stream, expected.size() - 1).has_value());
    }
  }
}

TEST(Brotli, EveryCutOfAStreamIsAnError) {
  for (const char* name : {"monkey", "quickfox", "backward65536", "empty"}) {
    SCOPED_TRACE(name);
    auto stream = read_bytes(testdata_path(std::string("brotli/") + name + ".compressed"));
    // Runs from no bytes at all to one byte short, so even an empty input is an error and not an
    // empty result.
    for (std::size_t length = 0; length < stream.size(); ++length) {
      auto decoded = brotli_decompress(std::span(stream).first(length));
      ASSERT_FALSE(decoded.has_value()) << "cut at " << length;
      EXPECT_FALSE(decoded.error().message.empty());
    }
  }
}

TEST(Brotli, RejectsCorruptionAndTrailingBytes) {
  auto stream = read_bytes(testdata_path("brotli/monkey.compressed"));
  auto trailing = stream;
  // The stream before this byte is complete, so the decoder must insist on using up its whole
  // input.
  trailing.push_back(0);
  EXPECT_FALSE(brotli_decompress(trailing).has_value());

  // 0xFF opens with a reserved window-size code; random text is no stream either.
  EXPECT_FALSE(brotli_decompress(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}).has_value());
  EXPECT_FALSE(brotli_decompress(bytes_of("certainly not a brotli stream")).has_value());
}

TEST(Brotli, RoundTripsThroughTheEncoder) {
  auto original = read_bytes(testdata_path("brotli/monkey"));
  for (auto [quality, window_bits] : {std::pair{11, 22}, {0, 10}, {5, 24}}) {
    auto stream = brotli_compress(original, quality, window_bits);
    ASSERT_TRUE(stream.has_value()) << stream.error().message;
    EXPECT_LT(stream->size(), original.size());
    auto decoded = brotli_decompress(*stream);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, original);
  }
  // Empty data still needs a real stream, as decoding zero bytes fails.
  auto empty = brotli_compress({}, 11, 22);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(brotli_decompress(*empty).value(), std::vector<std::uint8_t>{});
}

TEST(Brotli, EncoderRefusesParametersOutOfRange) {
  auto data = bytes_of("abc");
  // Each pair is one step outside a bound: quality runs from 0 to 11 and window bits from 10 to
  // 24.
  for (auto [quality, window_bits] : {std::pair{-1, 22}, {12, 22}, {11, 9}, {11, 25}})
    EXPECT_FALSE(brotli_compress(data, quality, window_bits).has_value()) << quality << " " << window_bits;
}

TEST(Brotli, StopsAtTheSizeLimitOnAHighlyCompressedStream) {
  // 4 MiB of zeros compress to a few bytes: the decoder must stop at the limit, not follow
  // the stream wherever it leads.
  std::vector<std::uint8_t> zeros(std::size_t{4} << 20, 0);
  auto stream = brotli_compress(zeros, 5, 22);
  ASSERT_TRUE(stream.has_value());
  // Makes sure the stream is tiny, so its own length gives no hint of the 4 MiB it expands to.
  ASSERT_LT(stream->size(), 1024u);
  // 1 MiB, a quarter of the real output, so the limit is met partway through decoding.
  auto limited = brotli_decompress(*stream, std::size_t{1} << 20);
  ASSERT_FALSE(limited.has_value());
  EXPECT_NE(limited.error().message.find("limit"), std::string::npos);
  // Without an explicit limit the same stream decodes in full, so the failure above came from the
  // limit.
  EXPECT_EQ(brotli_decompress(*stream).value().size(), zeros.size());
}

}  // namespace
}  // namespace novra::web
