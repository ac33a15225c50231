// The program icon files and the executable's resource sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file that can't be opened gives an empty vector, not an error, so callers must check the size
// before they index into the result.
std::vector<std::uint8_t> read_source_file(const std::string& relative_path) {
  std::ifstream file(std::string(NOVRA_SOURCE_DIR "/") + relative_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Needs four readable bytes from `at`. Bytes 00 00 01 00 give 256.
std::uint32_t big_endian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::uint32_t little_endian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  // Runs from the last byte to the first, so the byte at `at` ends up lowest: 16 00 00 00 in hex
  // gives 22.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(ProgramIconPng, HasOnlyHeaderOneImageChunkAndEnd) {
  const auto png = read_source_file("icons/icon.png");
  ASSERT_GT(png.size(), 8u);
  const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

  std::vector<std::string> chunks;
  std::size_t at = 8;
  // Twelve bytes are the length, type and checksum that even an empty chunk has, so the length and
  // type reads stay inside the file.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = big_endian(png, at);
    chunks.emplace_back(png.begin() + static_cast<long>(at + 4), png.begin() + static_cast<long>(at + 8));
    if (chunks.back() == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(big_endian(png, at + 8), 256u);   // width
      EXPECT_EQ(big_endian(png, at + 12), 256u);  // height
      // Bit depth 8, colour type 2 (RGB), compression 0, filter 0, no interlace.
      EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + static_cast<long>(at + 16),
                                          png.begin() + static_cast<long>(at + 21)),
                (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
    }
    // The stored length counts only the chunk's data. The 13-byte header chunk therefore moves
    // `at` from 8 to 33.
    at += 12 + std::size_t{length};
  }
  // A last chunk cut short leaves `at` past the end, and a few stray bytes after it leave `at`
  // before the end.
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST(ProgramIconIco, HoldsOne256EntryWithThePng) {
  const auto ico = read_source_file("icons/icon.ico");
  const auto png = read_source_file("icons/icon.png");
  // A 6-byte header and one 16-byte entry come before the image, which makes 22. This must stay an
  // ASSERT, because the fixed offsets read below rely on the size.
  ASSERT_EQ(ico.size(), 22 + png.size());
  EXPECT_EQ(little_endian(ico, 0, 2), 0u);  // reserved
  EXPECT_EQ(little_endian(ico, 2, 2), 1u);  // icon
  EXPECT_EQ(little_endian(ico, 4, 2), 1u);  // one entry
  // Width and height 0 (meaning 256), no palette, reserved, one plane, 32 bits.
  EXPECT_EQ(std::vector<std::uint8_t>(ico.begin() + 6, ico.begin() + 14),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 32, 0}));
  // The entry's last two fields are the image's byte count and its offset from the start of the
  // file.
  EXPECT_EQ(little_endian(ico, 14, 4), png.size());
  EXPECT_EQ(little_endian(ico, 18, 4), 22u);
  EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + 22));
}

TEST(ExecutableResources, ManifestIsTheExactText) {
  const auto manifest = read_source_file("platform/win32/package/novra-wallet.manifest");
  const std::string expected =
      " <assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">  <dependency>  "
      "<dependentAssembly>  <assemblyIdentity  type=\"win32\"  name=\"Microsoft.Windows.Common-Controls\"  "
      "version=\"6.0.0.0\"  processorArchitecture=\"*\"  publicKeyToken=\"6595b64144ccf1df\"  language=\"*\" "
      " "
      "/>  </dependentAssembly>  </dependency>  </assembly> ";
  // Checks the literal above rather than the file, so a slip in its many double spaces shows up
  // separately from a changed manifest.
  EXPECT_EQ(expected.size(), 334u);
  EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
}

}  // namespace
