/*
 * Checks a table that maps whole paths to brotli streams: lookup decompresses, list hands out the
 * streams as stored, and page_hashes joins shared hashes with a page's own. Some tests use the
 * table embedded in the program and compare it with the expected start page. The others build
 * tables from local arrays, which must stay alive while the table or its entries are in use,
 * because the entries point at the arrays' bytes.
 */
#include "context/asset_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "web/brotli.h"

namespace novra::context {
namespace {

// The start page, byte for byte: eight LF-ended lines, "…" being U+2026.
constexpr std::string_view kStartPage =
    "<!DOCTYPE html>\n"
    "<html><head><meta charset=\"utf-8\"><title>NOVRA Wallet</title>\n"
    "<meta http-equiv=\"refresh\" content=\"0; url=http://localhost:8081/\" />\n"
    "<style>body{background:#0a0a0a;color:#fff;font:14px "
    "system-ui;display:flex;align-items:center;justify-content:center;height:100vh;margin:0}</style>\n"
    "</head><body>\n"
    "<p>Loading NOVRA Wallet\xE2\x80\xA6</p>\n"
    "<script>location.replace(\"http://localhost:8081/\");</script>\n"
    "</body></html>\n";

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> compressed(std::string_view text) {
  // The span only views the text; the returned vector owns its stream, so the text need not
  // outlive it.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return web::brotli_compress(bytes, 11, 22).value();
}

TEST(StartPage, ContentFolderHoldsTheExactPage) {
  std::ifstream file(NOVRA_SOURCE_DIR "/dist/index.html", std::ios::binary);
  // A missing file reads as an empty string and so fails the comparison below.
  const std::string on_disk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Checks the literal itself, apart from the file. The ellipsis counts as three bytes, being
  // UTF-8.
  EXPECT_EQ(kStartPage.size(), 417u);
  EXPECT_EQ(on_disk, kStartPage);
}

TEST(EmbeddedAssets, LookupOfTheStartPageGivesItsWholeContent) {
  const AssetTable table = embedded_asset_table();
  const auto page = table.lookup("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(as_text(*page), kStartPage);
}

TEST(EmbeddedAssets, OnlyTheExactWholePathMatches) {
  const AssetTable table = embedded_asset_table();
  // Each path differs from the stored one by case, a slash, a space or a missing part, so any
  // normalising or prefix matching in lookup would show up here.
  for (const std::string_view path : {"index.html", "/index.html/", "/INDEX.HTML", "/Index.html", "/", "",
                                      "/index.htm", "//index.html", " /index.html", "/index.html "}) {
    EXPECT_FALSE(table.lookup(path).has_value()) << '"' << path << '"';
  }
  // The explicit length matters: the path has 11 characters and the NUL is the twelfth. Without it
  // the view would end before the NUL and match the real page.
  EXPECT_FALSE(table.lookup(std::string_view("/index.html\0", 12)).has_value());
}

TEST(EmbeddedAssets, EveryLookupGivesItsOwnBuffer) {
  const AssetTable table = embedded_asset_table();
  auto first = table.lookup("/index.html");
  auto second = table.lookup("/index.html");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  // Equal content at different addresses shows that the two results share no storage.
  EXPECT_NE(first->data(), second->data());
  (*first)[0] = 'X';  // the caller owns its buffer; the table is untouched
  EXPECT_EQ(as_text(*table.lookup("/index.html")), kStartPage);
}

TEST(EmbeddedAssets, ListingGivesTheStoredStreamStillCompressed) {
  // The table is a temporary that is gone after this line, so the entries must point at storage
  // that outlives it.
  const auto entries = embedded_asset_table().list();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, "/index.html");
  const auto stored = entries[0].stored;
  ASSERT_FALSE(stored.empty());
  EXPECT_LT(stored.size(), kStartPage.size());
  // Stream header: a set low bit, then 0b101 in the next three bits, declares a 2^22 window.
  EXPECT_EQ(stored[0] & 0x0F, 0x0B);
  EXPECT_EQ(as_text(web::brotli_decompress(stored).value()), kStartPage);
}

TEST(EmbeddedAssets, NoPageHashesAreConfigured) {
  const AssetTable table = embedded_asset_table();
  // A stored page and an unknown one both give an empty list, so a caller cannot tell them apart
  // by it.
  EXPECT_TRUE(table.page_hashes("/index.html").empty());
  EXPECT_TRUE(table.page_hashes("/other.html").empty());
}

// A stream must decode completely and use up all its input: one byte too few and one byte too many
// both give nothing.
TEST(AssetTable, UndecodableStreamsGiveNothing) {
  const auto whole = compressed(kStartPage);
  const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
  const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  std::vector<std::uint8_t> damaged = whole;
  // XOR with 0xFF flips all eight bits, so the byte is certain to change whatever its value was.
  damaged[damaged.size() / 2] ^= 0xFF;
  std::vector<std::uint8_t> trailing = whole;
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage{0xFF, 0xFF, 0xFF, 0xFF};

  // The entries refer to the vectors above, which therefore have to live until the last lookup.
  const StoredAsset assets[] = {
      {"/whole", whole}, {"/cut", cut},           {"/half", half},       {"/damaged", damaged},
      {"/empty", {}},    {"/trailing", trailing}, {"/garbage", garbage},
  };
  const AssetTable table(assets, {}, {});
  // The intact stream decodes from the same table, so the failures below come from the streams and
  // not from the table's setup.
  EXPECT_EQ(as_text(table.lookup("/whole").value()), kStartPage);
  for (const std::string_view path : {"/cut", "/half", "/damaged", "/empty", "/trailing", "/garbage"}) {
    const auto content = table.lookup(path);
    // A flipped byte may still decode; it must never decode to the original page.
    if (path == "/damaged" && content) {
      EXPECT_NE(as_text(*content), kStartPage);
    } else {
      EXPECT_FALSE(content.has_value()) << path;
    }
  }
}

TEST(AssetTable, ListingKeepsTableOrderAndDoesNotDecompress) {
  // Bytes that stand for an undecodable asset; list must still return them, as it does not look
  // inside.
  const std::vector<std::uint8_t> not_brotli{1, 2, 3};
  const auto page = compressed("<p>b</p>");
  const StoredAsset assets[] = {{"/b.html", page}, {"/a.bin", not_brotli}};
  const auto entries = AssetTable(assets, {}, {}).list();
  ASSERT_EQ(entries.size(), 2u);
  // "/b.html" stays ahead of "/a.bin", which shows that the listing is not sorted by path.
  EXPECT_EQ(entries[0].path, "/b.html");
  EXPECT_EQ(entries[1].path, "/a.bin");
  EXPECT_EQ(entries[1].stored.data(), not_brotli.data());  // the stored bytes themselves
}

TEST(AssetTable, PageHashesAreEveryPageEntriesThenThePagesOwn) {
  const CspHash every_page[] = {{CspHashKind::script, "'sha256-a'"}, {CspHashKind::style, "'sha256-b'"}};
  const CspHash index_own[] = {{CspHashKind::style, "'sha256-c'"}, {CspHashKind::script, "'sha256-d'"}};
  const CspHash other_own[] = {{CspHashKind::script, "'sha256-e'"}};
  const PageHashes per_page[] = {{"/index.html", index_own}, {"/other.html", other_own}};
  // The table holds no assets, so hashes are found by page path alone, whether or not such a page
  // is stored.
  const AssetTable table({}, every_page, per_page);

  auto hashes_of = [&](std::string_view page) {
    std::vector<std::string_view> texts;
    for (const CspHash& hash : table.page_hashes(page)) texts.push_back(hash.hash);
    return texts;
  };
  using Texts = std::vector<std::string_view>;
  // Two shared hashes followed by the page's own two make four, each group in its given order and
  // not regrouped by kind.
  EXPECT_EQ(hashes_of("/index.html"), (Texts{"'sha256-a'", "'sha256-b'", "'sha256-c'", "'sha256-d'"}));
  EXPECT_EQ(hashes_of("/other.html"), (Texts{"'sha256-a'", "'sha256-b'", "'sha256-e'"}));
  // Page paths are matched by case here too, so this one gets only the shared hashes.
  EXPECT_EQ(hashes_of("/INDEX.HTML"), (Texts{"'sha256-a'", "'sha256-b'"}));
  // Index 2 is the first of the page's own hashes, after the two shared ones; its kind has to
  // travel with its text.
  EXPECT_EQ(table.page_hashes("/index.html")[2].kind, CspHashKind::style);
}

}  // namespace
}  // namespace novra::context
