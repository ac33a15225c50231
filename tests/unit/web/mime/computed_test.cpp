#include "web/mime/computed.h"

#include <gtest/gtest.h>

#include "tests/support/testdata.h"

namespace novra::web {
namespace {

using testing::bytes_of;
using testing::read_bytes;
using testing::read_json;
using testing::testdata_path;

TEST(MimeComputed, HtmlIsNotSniffedAsAFeed) {
  auto cases = read_json("mimesniff/sniffing/html-not-feed-cases.json");
  int passed = 0, total = 0;
  for (const auto& entry : cases.at("cases")) {
    auto file = entry.at("file").get<std::string>();
    auto expected = entry.at("expected_content_type").get<std::string>();
    auto body = read_bytes(testdata_path("mimesniff/sniffing/" + file));
    ++total;
    auto computed = compute_mime_type("text/html", body, false);
    EXPECT_EQ(computed, expected) << file;
    // Without a supplied type the feed root is not taken for any feed or markup type either.
    EXPECT_EQ(compute_mime_type(std::nullopt, body, false), "text/plain") << file;
    passed += computed == expected;
  }
  std::cout << "html-not-feed-cases.json: " << passed << "/" << total << " passed\n";
}

TEST(MimeComputed, SuppliedTypeAndBytesTogether) {
  using namespace std::string_view_literals;
  const auto png = bytes_of("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv);
  const auto gif = bytes_of("GIF89a\x01\0\x01\0"sv);
  const auto html = bytes_of("<html><body>x</body></html>");
  struct Case {
    std::optional<std::string_view> content_type;
    std::vector<std::uint8_t> body;
    bool no_sniff;
    std::string_view expected;
  };
  const Case cases[] = {
      // XML and HTML are taken as supplied, parameters and all.
      {"Text/HTML; charset=utf-8", png, false, "text/html;charset=utf-8"},
      {"application/rss+xml", html, false, "application/rss+xml"},
      // No usable type: identify the unknown type; no-sniff turns off the scriptable rows.
      {std::nullopt, html, false, "text/html"},
      {"unknown/unknown", html, false, "text/html"},
      {"*/*", html, true, "text/plain"},
      {"no slash", png, false, "image/png"},
      // The Apache values: only text or binary, never anything scriptable.
      {"text/plain", html, false, "text/plain"},
      {"text/plain; charset=UTF-8", png, false, "application/octet-stream"},
      {"text/plain;charset=UTF-8", png, false, "text/plain;charset=UTF-8"},  // not the exact bytes
      {"text/plain", png, true, "text/plain"},                               // no-sniff wins
      // Images and media follow their signature when it is of the same kind.
      {"image/png", gif, false, "image/gif"},
      {"image/png", html, false, "image/png"},
      {"video/mp4", bytes_of("ID3\x04"), false, "audio/mpeg"},
      {"application/json", gif, false, "application/json"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compute_mime_type(c.content_type, c.body, c.no_sniff), c.expected)
        << (c.content_type ? *c.content_type : "(none)");
}

TEST(MimeComputed, TextOrBinary) {
  using namespace std::string_view_literals;
  EXPECT_EQ(distinguish_text_or_binary(bytes_of("\xFE\xFF\0\x01"sv)), "text/plain");
  EXPECT_EQ(distinguish_text_or_binary(bytes_of("\xFF\xFE\0\x01"sv)), "text/plain");
  EXPECT_EQ(distinguish_text_or_binary(bytes_of("\xEF\xBB\xBF\x01"sv)), "text/plain");
  EXPECT_EQ(distinguish_text_or_binary(bytes_of("<html>")), "text/plain");
  EXPECT_EQ(distinguish_text_or_binary(bytes_of("%PDF-\x01"sv)), "application/octet-stream");
  EXPECT_EQ(distinguish_text_or_binary({}), "text/plain");
}

}  // namespace
}  // namespace novra::web
