// Reads the built Windows executable and checks its header facts and every resource it
// carries: icon, icon group, version block and manifest.
// Usage: windows_resources_test <novra-wallet.exe> [GoogleTest options]
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "context/package_info.h"
#include "context/program_identity.h"
#include "context/window_icon.h"
#include "tests/win32/host/pe_resources.h"

namespace novra::windows_test {
namespace {

// A global because GoogleTest creates the fixture itself and cannot pass it arguments; main fills
// it before the tests run.
std::string executable_path;

constexpr std::uint32_t kIcon = 3;
constexpr std::uint32_t kGroupIcon = 14;
constexpr std::uint32_t kVersion = 16;
constexpr std::uint32_t kManifest = 24;
constexpr std::uint32_t kEnglishUnitedStates = 1033;

// Compared byte for byte, so the doubled spaces and the single space at either end are part of the
// expected value. The adjacent literals join without a line break.
constexpr std::string_view kManifestText =
    R"( <assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">  <dependency>  )"
    R"(<dependentAssembly>  <assemblyIdentity  type="win32"  name="Microsoft.Windows.Common-Controls"  )"
    R"(version="6.0.0.0"  processorArchitecture="*"  publicKeyToken="6595b64144ccf1df"  language="*"  />  )"
    R"(</dependentAssembly>  </dependency>  </assembly> )";

// Reads little-endian, low byte first: B0 04 gives 0x04B0. at() throws on a short block instead of
// reading past its end, and GoogleTest reports that as a failure.
std::uint16_t u16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
// The cast comes before the shift because a 16-bit value promotes to int, and 0xFEEF shifted left
// by 16 would not fit one. BD 04 EF FE gives 0xFEEF04BD.
std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return u16(bytes, at) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}
// PNG stores its numbers high byte first, unlike the resource structures: 00 00 01 00 is 256. Only
// the top byte needs the cast, since the others stay within an int after shifting.
std::uint32_t big_endian_u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 |
         bytes.at(at + 3);
}

// Joins byte pairs into UTF-16 units and drops the terminating zeros, so the result compares equal
// to a plain literal. Testing at + 1 against the size handles an empty value and leaves out an odd
// last byte.
std::u16string text_value(const VersionNode& node) {
  std::u16string text;
  for (std::size_t at = 0; at + 1 < node.value.size(); at += 2)
    text.push_back(static_cast<char16_t>(node.value[at] | node.value[at + 1] << 8));
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

class ExecutableResources : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream file(executable_path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot open " << executable_path;
    // The stream buffer iterator copies raw bytes, where a formatted read would skip those that
    // look like white space. The empty braces are the end iterator.
    file_bytes_ = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    auto image = read_pe_image(file_bytes_);
    ASSERT_TRUE(image.has_value()) << image.error();
    image_ = std::move(*image);
  }

  // Returns the first match in directory order, whatever its language, or null when there is none.
  // The pointer leads into image_, so it holds only while the resource list is left unchanged
  // after setup.
  static const ResourceEntry* find(std::uint32_t type, std::uint32_t id) {
    const auto found = std::ranges::find_if(
        image_.resources, [&](const ResourceEntry& entry) { return entry.type == type && entry.id == id; });
    return found == image_.resources.end() ? nullptr : &*found;
  }

  static inline std::vector<std::uint8_t> file_bytes_;
  static inline PeImage image_;
};

TEST_F(ExecutableResources, ImageIsAWindowedProgramWithAOneMebibyteMainStack) {
  EXPECT_EQ(image_.machine, 0x8664);  // x86-64
  EXPECT_EQ(image_.subsystem, 2);     // windowed, no console
  // The reserve is address space set aside for the stack; the commit below is the part backed by
  // memory from the start.
  EXPECT_EQ(image_.stack_reserve, 1048576u);
  EXPECT_EQ(image_.stack_commit, 4096u);
}

TEST_F(ExecutableResources, CarriesExactlyTheFourResourcesInEnglish) {
  EXPECT_FALSE(image_.has_names);
  // A multimap keeps repeats, so a second entry with the same type and id, say in another
  // language, makes the comparison fail. A map would hide it.
  std::multimap<std::uint32_t, std::uint32_t> seen;
  for (const ResourceEntry& entry : image_.resources) {
    seen.emplace(entry.type, entry.id);
    EXPECT_EQ(entry.language, kEnglishUnitedStates) << "type " << entry.type << " id " << entry.id;
  }
  const std::multimap<std::uint32_t, std::uint32_t> expected = {
      {kIcon, 1}, {kGroupIcon, 32512}, {kVersion, 1}, {kManifest, 1}};
  EXPECT_EQ(seen, expected);
}

TEST_F(ExecutableResources, IconGroupHasOne256PixelEntryPointingAtIconOne) {
  const ResourceEntry* group = find(kGroupIcon, 32512);
  const ResourceEntry* icon = find(kIcon, 1);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(icon, nullptr);
  const std::vector<std::uint8_t>& bytes = group->bytes;
  // A 6-byte header and one 14-byte entry. Stopping here on any other size keeps the plain
  // indexing below in range.
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(u16(bytes, 0), 0);    // reserved
  EXPECT_EQ(u16(bytes, 2), 1);    // icon
  EXPECT_EQ(u16(bytes, 4), 1);    // one entry
  // The field is one byte and cannot hold 256, so the format writes 0 for it.
  EXPECT_EQ(bytes[6], 0);         // width 256
  EXPECT_EQ(bytes[7], 0);         // height 256
  EXPECT_EQ(bytes[8], 0);         // colour count
  EXPECT_EQ(bytes[9], 0);         // reserved
  EXPECT_EQ(u16(bytes, 10), 1);   // planes
  EXPECT_EQ(u16(bytes, 12), 32);  // bits per pixel
  // The group repeats the byte length of the icon it points at, so the two resources must change
  // together.
  EXPECT_EQ(u32(bytes, 14), icon->bytes.size());
  EXPECT_EQ(u16(bytes, 18), 1);  // icon identifier
}

TEST_F(ExecutableResources, IconIsAPlainRgbPngWithoutAncillaryChunks) {
  const ResourceEntry* icon = find(kIcon, 1);
  ASSERT_NE(icon, nullptr);
  const std::vector<std::uint8_t>& png = icon->bytes;
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature takes 8 bytes, the IHDR chunk 25 (4 length, 4 type, 13 data, 4 checksum) and an
  // empty IEND 12. This also makes the signature comparison below safe to run.
  ASSERT_GE(png.size(), 8u + 25u + 12u);
  ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

  std::vector<std::string> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = big_endian_u32(png, at);
    chunks.emplace_back(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
    if (chunks.back() == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(big_endian_u32(png, at + 8), 256u);   // width
      EXPECT_EQ(big_endian_u32(png, at + 12), 256u);  // height
      EXPECT_EQ(png[at + 16], 8);                     // bit depth
      EXPECT_EQ(png[at + 17], 2);                     // red, green, blue
      EXPECT_EQ(png[at + 18], 0);                     // compression
      EXPECT_EQ(png[at + 19], 0);                     // filter
      EXPECT_EQ(png[at + 20], 0);                     // not interlaced
    }
    // The length counts the data alone; the other 12 bytes are length, type and checksum. IHDR at
    // 8 with length 13 leads to 33. A length running past the file ends the loop and fails the
    // check after it.
    at += 12 + std::size_t{length};
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
  // The order and number count too: image data split over two IDAT chunks would fail.
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST_F(ExecutableResources, IconDecodesToTheWindowIconPixels) {
  const ResourceEntry* icon = find(kIcon, 1);
  ASSERT_NE(icon, nullptr);
  png_image decoder{};
  decoder.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&decoder, icon->bytes.data(), icon->bytes.size()))
      << decoder.message;
  // Set between the two calls: the first fills in the file's own format, and the second converts
  // to the one found here, giving the RGB pixels an opaque alpha. The buffer size depends on it:
  // 256 x 256 x 4 is 262144 bytes.
  decoder.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(decoder));
  ASSERT_TRUE(png_image_finish_read(&decoder, nullptr, pixels.data(), 0, nullptr)) << decoder.message;

  const context::WindowIcon window_icon = context::default_window_icon();
  ASSERT_EQ(decoder.width, window_icon.width);
  ASSERT_EQ(decoder.height, window_icon.height);
  // Must stop on a mismatch, because the comparison below takes the second range to be as long as
  // the first.
  ASSERT_EQ(pixels.size(), window_icon.rgba.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), window_icon.rgba.begin()));
}

TEST_F(ExecutableResources, VersionBlockHasTheFixedPartAndExactlyFiveStrings) {
  const ResourceEntry* version = find(kVersion, 1);
  ASSERT_NE(version, nullptr);
  auto root = read_version_node(version->bytes);
  ASSERT_TRUE(root.has_value()) << root.error();
  EXPECT_EQ(root->key, u"VS_VERSION_INFO");

  // The program's version as major.minor and patch.0, in the file and product fields.
  const auto program = context::build_package_info().version;
  // Each half holds two 16-bit numbers, the first in the high bits: version 1.2.3 gives 0x00010002
  // here and 0x00030000 below.
  const auto version_high = static_cast<std::uint32_t>((program.major << 16) | program.minor);
  const auto version_low = static_cast<std::uint32_t>(program.patch << 16);
  const std::vector<std::uint8_t>& fixed = root->value;
  // Thirteen 32-bit fields, read one by one below.
  ASSERT_EQ(fixed.size(), 52u);
  EXPECT_EQ(u32(fixed, 0), 0xFEEF04BDu);   // signature
  EXPECT_EQ(u32(fixed, 4), 0x00010000u);   // structure version 1.0
  EXPECT_EQ(u32(fixed, 8), version_high);  // file version
  EXPECT_EQ(u32(fixed, 12), version_low);
  EXPECT_EQ(u32(fixed, 16), version_high);  // product version
  EXPECT_EQ(u32(fixed, 20), version_low);
  EXPECT_EQ(u32(fixed, 24), 0x3Fu);        // flags mask
  EXPECT_EQ(u32(fixed, 28), 0u);           // flags
  EXPECT_EQ(u32(fixed, 32), 0x00040004u);  // VOS_NT_WINDOWS32
  EXPECT_EQ(u32(fixed, 36), 1u);           // VFT_APP
  EXPECT_EQ(u32(fixed, 40), 0u);           // subtype
  EXPECT_EQ(u32(fixed, 44), 0u);           // date
  EXPECT_EQ(u32(fixed, 48), 0u);

  ASSERT_EQ(root->children.size(), 2u);
  const VersionNode& strings = root->children[0];
  EXPECT_EQ(strings.key, u"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const VersionNode& table = strings.children[0];
  // Language 0000 and code page 04b0 (1200, Unicode) in hexadecimal. The Translation value at the
  // end holds the same pair as little-endian words, so the two have to agree.
  EXPECT_EQ(table.key, u"000004b0");
  // Widens character by character, which is right only while the version is plain ASCII.
  const std::u16string version_text(context::kProgramVersion.begin(), context::kProgramVersion.end());
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"CompanyName", u"NOVRA"},
      {u"FileDescription", u"NOVRA Wallet"},
      {u"FileVersion", version_text},
      {u"ProductName", u"NOVRA Wallet"},
      {u"ProductVersion", version_text}};
  // A list of pairs rather than a map, so order, repeats and extra strings are checked as well.
  std::vector<std::pair<std::u16string, std::u16string>> found;
  for (const VersionNode& entry : table.children) {
    EXPECT_EQ(entry.type, 1) << "a text value";
    found.emplace_back(entry.key, text_value(entry));
  }
  EXPECT_EQ(found, expected);

  const VersionNode& variables = root->children[1];
  EXPECT_EQ(variables.key, u"VarFileInfo");
  ASSERT_EQ(variables.children.size(), 1u);
  EXPECT_EQ(variables.children[0].key, u"Translation");
  EXPECT_EQ(variables.children[0].value, (std::vector<std::uint8_t>{0x00, 0x00, 0xB0, 0x04}));
}

TEST_F(ExecutableResources, ManifestIsExactlyTheCommonControlsDependency) {
  const ResourceEntry* manifest = find(kManifest, 1);
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->bytes.size(), 334u);
  EXPECT_EQ(std::string(manifest->bytes.begin(), manifest->bytes.end()), kManifestText);
}

// Malformed images are refused with a reason, never read out of bounds.
TEST(PeReader, RefusesTruncatedAndForeignFiles) {
  // An empty file, a bare signature, and a 64-byte DOS header whose last four bytes place the PE
  // header at 0x7FFFFFFF, far past the end.
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'M', 'Z'},
      {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0, 0,
       0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0, 0,
       0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
  };
  for (const auto& bytes : cases) EXPECT_FALSE(read_pe_image(bytes).has_value()) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace novra::windows_test

int main(int argc, char** argv) {
  // Removes GoogleTest's own options from argv, so the program's path is argv[1] even when options
  // come before it.
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: windows_resources_test <novra-wallet.exe>\n");
    return 2;
  }
  novra::windows_test::executable_path = argv[1];
  return RUN_ALL_TESTS();
}
