#include "web/mime/sniff.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/testdata.h"
#include "web/mime/sniff_media.h"

namespace novra::web {
namespace {

using testing::bytes_of;
using testing::read_bytes;
using testing::read_json;
using testing::testdata_path;

std::vector<std::uint8_t> from_spaced_hex(const std::string& spaced) {
  std::string hex;
  for (char c : spaced)
    if (c != ' ') hex += c;
  return testing::from_hex(hex);
}

TEST(MimeSniff, UnknownTypeCasesFromTheSignatureSuite) {
  // Where this suite disagrees with the MIME Sniffing standard, the standard's answer is
  // expected instead:
  const std::map<std::string, std::string_view> standard_answers = {
      // ".snd" is the standard's audio/basic signature.
      {"basic audio", "audio/basic"},
      // The standard's WebM algorithm stops unless more than four bytes follow the DocType
      // size, and in these two "webm" ends the data; the 0x1A byte then makes them binary.
      {"WebM with default header values", "application/octet-stream"},
      {"WebM with explicit header values", "application/octet-stream"},
  };
  auto cases = read_json("mimesniff/mime-type-sniffing-pr30403/unknown-mime-types.json");
  int passed = 0, total = 0;
  for (const auto& entry : cases) {
    auto description = entry.at("description").get<std::string>();
    auto payload = from_spaced_hex(entry.at("payload").get<std::string>());
    auto expected = entry.at("expected_mime_type").get<std::string>();
    if (auto it = standard_answers.find(description); it != standard_answers.end()) expected = it->second;
    ++total;
    // None of these payloads is scriptable, so the flag must not change the answer.
    auto with_scripts = identify_unknown_mime_type(payload, true);
    auto without_scripts = identify_unknown_mime_type(payload, false);
    EXPECT_EQ(with_scripts, expected) << description;
    EXPECT_EQ(without_scripts, expected) << description;
    passed += with_scripts == expected && without_scripts == expected;
  }
  std::cout << "unknown-mime-types.json: " << passed << "/" << total << " passed (" << standard_answers.size()
            << " with the standard's answer)\n";
}

TEST(MimeSniff, HtmlSignaturesNeedTheScriptableFlagAndATagEnd) {
  struct Case {
    std::string_view body;
    std::string_view scriptable;  // answer with sniff_scriptable set
  };
  const Case cases[] = {
      {"<!DOCTYPE html>\n<html>", "text/html"},
      {" \t\r\n\f<!doctype HTML ", "text/html"},
      {"<html>", "text/html"},
      {"<HeAd>", "text/html"},
      {"<script src=x>", "text/html"},
      {"<iframe>", "text/html"},
      {"<h1>x", "text/html"},
      {"<div>", "text/html"},
      {"<font>", "text/html"},
      {"<table>", "text/html"},
      {"<a href=x>", "text/html"},
      {"<style>", "text/html"},
      {"<title>", "text/html"},
      {"<b>", "text/html"},
      {"<body>", "text/html"},
      {"<br>", "text/html"},
      {"<p>", "text/html"},
      {"<!-- c -->", "text/html"},
      // No tag-terminating byte: not HTML, so the binary/text decision answers.
      {"<html", "text/plain"},
      {"<htmlx>", "text/plain"},
      {"<p\n", "text/plain"},
      {"<!DOCTYPE svg>", "text/plain"},
      {"<h2>", "text/plain"},
      {"<atom>", "text/plain"},
      {"  <?xml version=\"1.0\"?>", "text/xml"},
      {"<?XML", "text/plain"},
      {"%PDF-1.7", "application/pdf"},
      {" %PDF-1.7", "text/plain"},
  };
  for (const Case& c : cases) {
    auto bytes = bytes_of(c.body);
    EXPECT_EQ(identify_unknown_mime_type(bytes, true), c.scriptable) << c.body;
    EXPECT_EQ(identify_unknown_mime_type(bytes, false), "text/plain") << c.body;
  }
  // A vertical tab is not a whitespace byte but a binary one.
  EXPECT_EQ(identify_unknown_mime_type(bytes_of("\v<html>"), true), "application/octet-stream");
}

TEST(MimeSniff, OtherSignaturesInTheStandardsOrder) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view body;
    std::string_view type;
  };
  const Case cases[] = {
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"\xFE\xFFxy", "text/plain"},
      {"\xFF\xFE\x00\x01"sv, "text/plain"},  // a BOM wins over the binary bytes after it
      {"\xEF\xBB\xBF\x01"sv, "text/plain"},
      {"\xEF\xBB\xBF"sv, "text/plain"},  // three bytes: the four-byte row cannot match, no binary byte
      {"GIF89a\x01\x00"sv, "image/gif"},
      {"wOFF\x00\x01"sv, "application/octet-stream"},  // fonts are not sniffed here
      {"wOFF", "text/plain"},
      {"PK\x03\x04\x14\x00"sv, "application/zip"},
      {""sv, "text/plain"},
      {"\x1B"sv, "text/plain"},  // ESC is not a binary data byte
      {"\x1C"sv, "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(identify_unknown_mime_type(bytes_of(c.body), true), c.type) << c.body;
  EXPECT_EQ(match_font_type(bytes_of("wOF2....")), "font/woff2");
  EXPECT_EQ(match_font_type(bytes_of("OTTO")), "font/otf");
  EXPECT_EQ(match_signature(bytes_of("plain words"), true), "");
}

TEST(MimeSniff, OnlyTheResourceHeaderIsLookedAt) {
  // A binary byte past the first 1445 bytes does not make the resource binary.
  std::vector<std::uint8_t> text(kSniffHeaderSize, 'a');
  text.push_back(0x00);
  EXPECT_EQ(identify_unknown_mime_type(text, true), "text/plain");
  text[kSniffHeaderSize - 1] = 0x00;
  EXPECT_EQ(identify_unknown_mime_type(text, true), "application/octet-stream");
}

TEST(MimeSniff, MediaFilesAreIdentified) {
  auto cases = read_json("mimesniff/media/media-sniff-cases.json");
  // The suite only asks that each file plays; these are the standard's answers for them.
  const std::map<std::string, std::string_view> expected = {
      {"mp3-raw.mp3", "audio/mpeg"},
      {"mp3-with-id3.mp3", "audio/mpeg"},
      {"flac.flac", "application/octet-stream"},  // no FLAC signature in the standard
      {"ogg.ogg", "application/ogg"},
      {"mp4.mp4", "video/mp4"},
      {"wav.wav", "audio/wave"},
      {"webm.webm", "video/webm"},
  };
  int passed = 0, total = 0;
  for (const auto& vector : cases.at("vectors")) {
    auto name = vector.get<std::string>();
    auto bytes = read_bytes(testdata_path("mimesniff/media/" + name));
    ++total;
    ASSERT_TRUE(expected.contains(name)) << name;
    auto type = identify_unknown_mime_type(bytes, true);
    EXPECT_EQ(type, expected.at(name)) << name;
    passed += type == expected.at(name);
  }
  std::cout << "media vectors: " << passed << "/" << total << " passed\n";
}

TEST(MimeSniff, ComputedMediaSignatures) {
  auto mp3 = read_bytes(testdata_path("mimesniff/media/mp3-raw.mp3"));
  EXPECT_TRUE(matches_mp3_without_id3_signature(mp3));
  // The second frame header must sit where the first frame's size puts it (208 bytes here).
  auto shifted = mp3;
  shifted.insert(shifted.begin() + 4, 0x00);
  EXPECT_FALSE(matches_mp3_without_id3_signature(shifted));
  EXPECT_FALSE(matches_mp3_without_id3_signature(std::span(mp3).first(208)));
  EXPECT_TRUE(matches_mp3_without_id3_signature(std::span(mp3).first(212)));

  auto mp4 = read_bytes(testdata_path("mimesniff/media/mp4.mp4"));
  EXPECT_TRUE(matches_mp4_signature(mp4));
  // A box size beyond the data, or not a multiple of 4, is refused.
  EXPECT_FALSE(matches_mp4_signature(std::span(mp4).first(24)));
  auto odd = from_spaced_hex("00 00 00 11 66 74 79 70 6D 70 34 32 00 00 00 00 00");
  EXPECT_FALSE(matches_mp4_signature(odd));

  auto webm = read_bytes(testdata_path("mimesniff/media/webm.webm"));
  EXPECT_TRUE(matches_webm_signature(webm));
  auto padded = from_spaced_hex("1A 45 DF A3 42 82 84 00 00 77 65 62 6D 00");
  EXPECT_TRUE(matches_webm_signature(padded));
  auto matroska = from_spaced_hex("1A 45 DF A3 42 82 88 6D 61 74 72 6F 73 6B 61");
  EXPECT_FALSE(matches_webm_signature(matroska));
}

TEST(MimeSniff, TruncatedSignaturesNeverReadPastTheData) {
  // Every prefix of every media file and of a few crafted headers gives some answer; the
  // sanitizer builds catch any read outside the span.
  std::vector<std::vector<std::uint8_t>> inputs = {
      from_spaced_hex("1A 45 DF A3 42 82"),
      from_spaced_hex("1A 45 DF A3 42 82 01"),
      from_spaced_hex("00 00 00 FC 66 74 79 70"),
      from_spaced_hex("FF FB 50"),
  };
  for (const char* name : {"mp3-raw.mp3", "mp4.mp4", "webm.webm"}) {
    auto bytes = read_bytes(testdata_path(std::string("mimesniff/media/") + name));
    bytes.resize(std::min<std::size_t>(bytes.size(), 300));
    inputs.push_back(bytes);
  }
  for (const auto& input : inputs)
    for (std::size_t length = 0; length <= input.size(); ++length)
      EXPECT_FALSE(identify_unknown_mime_type(std::span(input).first(length), true).empty());
}

}  // namespace
}  // namespace novra::web
