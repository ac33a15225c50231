/*
 * Checks how the program's own pages are served from a lookup function that maps a path to bytes.
 * A request's path is cleaned into a key, a few variants of it are tried in turn, and the first
 * one found is sent with a content type and the window's origin as the one allowed to read it. If
 * none is found, the answer is a plain-text 500. The remaining tests check the helpers behind
 * this: asset keys, content types and the rewriting of outside addresses to the internal form.
 */
#include "shell/own_origin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "context/asset_table.h"
#include "web/brotli.h"

namespace novra::shell {
namespace {

constexpr std::string_view kStartPage = "<!DOCTYPE html><html><body>Loading</body></html>";
constexpr std::string_view kWindowOrigin = "http://localhost:8081";

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}
std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A table holding only the start page, like the program's own.
AssetLookup start_page_only() {
  return [](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    if (path == "/index.html") return bytes_of(kStartPage);
    return std::nullopt;
  };
}

// The page asking is the same in all these requests, so results differ only by lookup and address.
HttpResponse serve(const AssetLookup& lookup, std::string url) {
  return serve_own_origin(
      lookup, HttpRequest{.method = "GET", .url = std::move(url), .headers = {}, .body = {}}, kWindowOrigin);
}

struct PathCase {
  std::string url;
  std::string content_type;
};

// The start page is the last resort, so unknown names, malformed escapes such as %zz% and even
// another host get it with status 200. The content type still depends on the name asked for:
// logo.svg is labelled image/svg+xml although the body is the HTML page.
TEST(OwnOrigin, EveryPathIsAnsweredWithTheStartPage) {
  const PathCase cases[] = {
      {"novra://localhost/", "text/html"},
      {"http://novra.localhost/", "text/html"},
      {"novra://localhost", "text/html"},
      {"novra://localhost/index.html", "text/html"},
      {"novra://localhost/index", "text/html"},
      {"novra://localhost/index.html/", "text/html"},
      {"novra://localhost/%69ndex.html", "text/html"},
      {"http://novra.localhost/index.html?x=1#top", "text/html"},
      {"novra://localhost/wallet", "text/html"},
      {"novra://localhost/a/b/c.js", "text/html"},
      {"novra://localhost/missing.css", "text/html"},
      {"novra://localhost/%zz%", "text/html"},
      {"http://novra.example.com/whatever", "text/html"},
      {"novra://localhost/logo.svg", "image/svg+xml"},
      {"novra://localhost/logo.svg?x#y", "image/svg+xml"},
  };
  for (const auto& [url, content_type] : cases) {
    SCOPED_TRACE(url);
    const HttpResponse response = serve(start_page_only(), url);
    EXPECT_EQ(response.status, 200);
    // The whole list is compared, order included. Content-Type comes last here, and a later test
    // relies on that when it reads headers.back().
    const Headers expected = {{"Access-Control-Allow-Origin", std::string(kWindowOrigin)},
                              {"Content-Type", content_type}};
    EXPECT_EQ(response.headers, expected);  // and nothing else: no policy, no extra headers
    EXPECT_EQ(text_of(response.body), kStartPage);
  }
}

// Shows the cleaning before the tries. In /a//b%5Cc/ the escape becomes a backslash, which counts
// as a separator, and the doubled and trailing slashes vanish, leaving /a/b/c. A "." part is
// dropped but ".." stays as it is. The byte E2 does not form a valid character with what follows,
// so it turns into U+FFFD and the "(" is kept.
TEST(OwnOrigin, TriesTheNameThenHtmlThenIndexThenTheStartPage) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"novra://localhost/a//b%5Cc/", {"/a/b/c", "/a/b/c.html", "/a/b/c/index.html", "/index.html"}},
      {"novra://localhost/./x/../y", {"/x/../y", "/x/../y.html", "/x/../y/index.html", "/index.html"}},
      {"novra://localhost/%E2%28",
       {"/\xEF\xBF\xBD(", "/\xEF\xBF\xBD(.html", "/\xEF\xBF\xBD(/index.html", "/index.html"}},
  };
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    std::vector<std::string> tried;
    // Finding nothing forces the search through all its tries, and the list records them in order;
    // the response itself does not matter.
    serve(
        [&](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
          tried.emplace_back(path);
          return std::nullopt;
        },
        url);
    EXPECT_EQ(tried, expected);
  }
}

// app.js is found under its exact name, while docs is found only at the second try, /docs.html.
// The byte FF in that page is not valid UTF-8 and is replaced by U+FFFD, which takes three bytes,
// so the body sent is longer than the one stored.
TEST(OwnOrigin, FirstFoundTryWinsAndHtmlIsServedAsRepairedText) {
  // std::less<> lets find take the string_view directly, without building a std::string.
  const std::map<std::string, std::string, std::less<>> table = {
      {"/app.js", "console.log(1)"},
      {"/docs.html", "<p>docs \xFF</p>"},
      {"/index.html", std::string(kStartPage)},
  };
  const AssetLookup lookup = [&](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    auto found = table.find(path);
    if (found == table.end()) return std::nullopt;
    return bytes_of(found->second);
  };
  const HttpResponse script = serve(lookup, "novra://localhost/app.js");
  EXPECT_EQ(text_of(script.body), "console.log(1)");
  EXPECT_EQ(script.headers.back().second, "text/javascript");

  const HttpResponse docs = serve(lookup, "novra://localhost/docs");
  EXPECT_EQ(text_of(docs.body), "<p>docs \xEF\xBF\xBD</p>");
  EXPECT_EQ(docs.headers.back().second, "text/html");
}

// The message names the cleaned path without its leading slash: the root is reported as
// index.html, and /x/y/ as x/y. The two headers stand in the opposite order from a successful
// answer.
TEST(OwnOrigin, NothingToServeGivesTheFailureResponse) {
  const HttpResponse response = serve([](std::string_view) { return std::nullopt; }, "novra://localhost/");
  EXPECT_EQ(response.status, 500);
  const Headers expected = {{"Content-Type", "text/plain"},
                            {"Access-Control-Allow-Origin", std::string(kWindowOrigin)}};
  EXPECT_EQ(response.headers, expected);
  EXPECT_EQ(text_of(response.body), "asset not found: index.html");

  EXPECT_EQ(text_of(serve([](std::string_view) { return std::nullopt; }, "novra://localhost/x/y/").body),
            "asset not found: x/y");
}

// Uses the real asset table as the lookup, so the stored bytes have to be decompressed on the way.
// Half a stream cannot be, and the answer is then the same as for an asset that does not exist.
TEST(OwnOrigin, ServesThroughTheCompressedAssetTable) {
  const auto stream = web::brotli_compress(bytes_of(kStartPage), 11, 22);
  ASSERT_TRUE(stream);
  std::vector<std::uint8_t> damaged = *stream;
  damaged.resize(damaged.size() / 2);

  const context::StoredAsset good[] = {{"/index.html", *stream}};
  const HttpResponse served = serve_own_origin(
      context::AssetTable(good, {}, {}),
      HttpRequest{.method = "GET", .url = "novra://localhost/", .headers = {}, .body = {}}, kWindowOrigin);
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(text_of(served.body), kStartPage);

  const context::StoredAsset broken[] = {{"/index.html", damaged}};
  const HttpResponse failed = serve_own_origin(
      context::AssetTable(broken, {}, {}),
      HttpRequest{.method = "GET", .url = "novra://localhost/", .headers = {}, .body = {}}, kWindowOrigin);
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(find_header(failed.headers, "Content-Type"), "text/plain");
  EXPECT_EQ(text_of(failed.body), "asset not found: index.html");
}

// A key starts with one slash, has no empty or "." parts and no slash at the end, except that a
// name with nothing left becomes "/". Backslashes separate parts as well, and ".." and a drive
// such as C: are kept as ordinary parts.
TEST(OwnOrigin, AssetKeys) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"index.html", "/index.html"},
      {"a//b\\c", "/a/b/c"},
      {"./a/./b/", "/a/b"},
      {"../a/..", "/../a/.."},
      {"", "/"},
      {"//", "/"},
      {"C:\\x\\y", "/C:/x/y"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(asset_key_of(name), key) << name;
}

// Three steps decide the type. An .svg name settles it before the body is looked at; then
// recognisable content such as HTML markup or a PNG signature beats the ending; otherwise the
// ending is used. A missing or unknown ending gives text/html, as for README and archive.tar.gz.
TEST(OwnOrigin, ContentTypeSniffsUnlessSvgAndFallsBackToTheEnding) {
  const std::string png = "\x89PNG\r\n\x1A\n rest";
  // The length is given because the text begins with a NUL, which would otherwise leave it empty.
  const std::string binary = std::string("\x00\x01\x02", 3);
  const std::tuple<std::string_view, std::string, std::string_view> cases[] = {
      {"page.txt", "  <html><body>", "text/html"},  // markup wins over the ending
      {"image.txt", png, "image/png"},
      {"logo.svg", "<!DOCTYPE html>", "image/svg+xml"},
      {"notes.txt", "plain words", "text/plain"},
      {"style.css", binary, "text/css"},
      {"data.json", "{}", "application/json"},
      {"data.jsonld", "{}", "application/ld+json"},
      {"app.mjs", "x", "text/javascript"},
      {"favicon.ico", "", "image/vnd.microsoft.icon"},
      {"blob.bin", binary, "application/octet-stream"},
      {"README", "plain", "text/html"},
      {"archive.tar.gz", binary, "text/html"},
  };
  for (const auto& [name, body, type] : cases) {
    EXPECT_EQ(own_origin_content_type(name, bytes_of(body)), type) << name;
  }
}

TEST(OwnOrigin, InternalAddressRewritesEveryOutsideOwnPrefix) {
  EXPECT_EQ(to_internal_address("http://novra.localhost/a?next=http://novra.example/"),
            "novra://localhost/a?next=novra://example/");
  EXPECT_EQ(to_internal_address("https://novra.localhost/"), "https://novra.localhost/");
  EXPECT_EQ(to_internal_address("novra://localhost/x"), "novra://localhost/x");
}

}  // namespace
}  // namespace novra::shell
