/*
 * Reads the resources and a few header fields out of a PE32+ image held in memory, and parses
 * version-information blocks. read_pe_image goes from the headers to the section table, then walks
 * the resource tree by type, identifier and language, copying out the data of each leaf. Positions
 * come in three kinds: file offsets, offsets from the start of the resource directory, and
 * image-relative addresses, which file_offset turns into file offsets. read_version_node is
 * separate: it takes one block and calls itself for the children. Failures come back as a message,
 * with no partial result.
 */
#include "tests/win32/host/pe_resources.h"

#include <cstring>
#include <optional>

namespace novra::windows_test {
namespace {

// Little-endian reads that fail instead of reading past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint16_t> u16(std::size_t at) const {
    // Subtracting after the first test, instead of adding 2 to at, keeps a huge offset from
    // wrapping round and passing.
    if (at > bytes_.size() || bytes_.size() - at < 2) return std::nullopt;
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::optional<std::uint32_t> u32(std::size_t at) const {
    const auto low = u16(at);
    const auto high = u16(at + 2);
    if (!low || !high) return std::nullopt;
    return static_cast<std::uint32_t>(*low | static_cast<std::uint32_t>(*high) << 16);
  }
  std::optional<std::uint64_t> u64(std::size_t at) const {
    const auto low = u32(at);
    const auto high = u32(at + 4);
    if (!low || !high) return std::nullopt;
    return *low | static_cast<std::uint64_t>(*high) << 32;
  }
  std::optional<std::span<const std::uint8_t>> slice(std::size_t at, std::size_t size) const {
    if (at > bytes_.size() || bytes_.size() - at < size) return std::nullopt;
    return bytes_.subspan(at, size);
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  // A view only: the bytes must outlive the Reader and the slices taken from it.
  std::span<const std::uint8_t> bytes_;
};

struct Section {
  std::uint32_t virtual_address = 0;
  std::uint32_t virtual_size = 0;
  std::uint32_t raw_offset = 0;
  std::uint32_t raw_size = 0;
};

// The whole range must lie in one section and in the part of it stored in the file. With
// virtual_address 0x1000, raw_offset 0x400 and raw_size 0x200, rva 0x1010 and size 0x20 give
// 0x410, while size 0x200 does not fit because 0x10 + 0x200 exceeds raw_size.
std::optional<std::size_t> file_offset(const std::vector<Section>& sections, std::uint32_t rva,
                                       std::uint32_t size) {
  for (const Section& section : sections) {
    const std::uint64_t extent = std::max(section.virtual_size, section.raw_size);
    if (rva >= section.virtual_address && std::uint64_t{rva} + size <= section.virtual_address + extent &&
        std::uint64_t{rva} - section.virtual_address + size <= section.raw_size)
      return std::size_t{section.raw_offset} + (rva - section.virtual_address);
  }
  return std::nullopt;
}

// The same bit means different things in the two words of an entry: in target it marks a
// subdirectory, in name a string name.
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000;
constexpr std::uint32_t kNameFlag = 0x80000000;
constexpr int kMaxEntriesPerDirectory = 4096;

struct DirectoryEntry {
  std::uint32_t name;
  std::uint32_t target;
};

// A directory is a 16-byte header with two counts at 12 and 14, then 8-byte entries: the second
// entry of a directory at 0 is read at 24. The flag bits stay in the returned words for the caller
// to test.
std::expected<std::vector<DirectoryEntry>, std::string> directory_entries(const Reader& resources,
                                                                          std::size_t at) {
  const auto named = resources.u16(at + 12);
  const auto numbered = resources.u16(at + 14);
  if (!named || !numbered) return std::unexpected("resource directory outside the section");
  const int count = *named + *numbered;
  if (count > kMaxEntriesPerDirectory) return std::unexpected("resource directory too large");
  std::vector<DirectoryEntry> entries;
  for (int index = 0; index < count; ++index) {
    const std::size_t entry_at = at + 16 + static_cast<std::size_t>(index) * 8;
    const auto name = resources.u32(entry_at);
    const auto target = resources.u32(entry_at + 4);
    if (!name || !target) return std::unexpected("resource entry outside the section");
    entries.push_back({*name, *target});
  }
  return entries;
}

}  // namespace

std::expected<PeImage, std::string> read_pe_image(std::span<const std::uint8_t> file) {
  const Reader image(file);
  // An empty optional equals no number, so a file too short for the field fails here as well.
  if (image.u16(0) != 0x5A4D) return std::unexpected("no MZ header");
  const auto pe_at = image.u32(0x3C);
  if (!pe_at || image.u32(*pe_at) != 0x00004550) return std::unexpected("no PE signature");
  const std::size_t coff = *pe_at + 4;
  PeImage result;
  result.machine = image.u16(coff).value_or(0);
  const auto section_count = image.u16(coff + 2);
  const auto optional_size = image.u16(coff + 16);
  if (!section_count || !optional_size) return std::unexpected("truncated COFF header");
  const std::size_t optional = coff + 20;
  if (image.u16(optional) != 0x20B) return std::unexpected("not a PE32+ image");
  result.subsystem = image.u16(optional + 68).value_or(0);
  result.stack_reserve = image.u64(optional + 72).value_or(0);
  result.stack_commit = image.u64(optional + 80).value_or(0);
  const auto directory_count = image.u32(optional + 108);
  // The resource directory is entry 2, so three entries must exist. Entries of 8 bytes start at
  // 112, which puts its address at 128 and its size at 132.
  if (!directory_count || *directory_count < 3) return std::unexpected("no resource data directory");
  const auto resource_rva = image.u32(optional + 112 + 2 * 8);
  const auto resource_size = image.u32(optional + 112 + 2 * 8 + 4);
  if (!resource_rva || !resource_size) return std::unexpected("truncated data directories");

  std::vector<Section> sections;
  const std::size_t section_table = optional + *optional_size;
  for (std::size_t index = 0; index < *section_count; ++index) {
    const std::size_t at = section_table + index * 40;
    const auto virtual_size = image.u32(at + 8);
    const auto virtual_address = image.u32(at + 12);
    const auto raw_size = image.u32(at + 16);
    const auto raw_offset = image.u32(at + 20);
    if (!virtual_size || !virtual_address || !raw_size || !raw_offset)
      return std::unexpected("truncated section table");
    sections.push_back({*virtual_address, *virtual_size, *raw_offset, *raw_size});
  }
  if (*resource_size == 0) return result;
  const auto resources_at = file_offset(sections, *resource_rva, *resource_size);
  if (!resources_at) return std::unexpected("resource directory outside every section");
  // Offsets inside the tree count from here, so it gets a Reader of its own.
  const Reader resources(*image.slice(*resources_at, *resource_size));

  auto types = directory_entries(resources, 0);
  if (!types) return std::unexpected(types.error());
  for (const DirectoryEntry& type : *types) {
    // The first two levels must point to directories and the third to data, so the walk stays
    // three levels deep even when offsets point back into the tree.
    if ((type.target & kSubdirectoryFlag) == 0) return std::unexpected("resource type without a directory");
    result.has_names |= (type.name & kNameFlag) != 0;
    auto ids = directory_entries(resources, type.target & ~kSubdirectoryFlag);
    if (!ids) return std::unexpected(ids.error());
    for (const DirectoryEntry& id : *ids) {
      if ((id.target & kSubdirectoryFlag) == 0)
        return std::unexpected("resource identifier without a directory");
      result.has_names |= (id.name & kNameFlag) != 0;
      auto languages = directory_entries(resources, id.target & ~kSubdirectoryFlag);
      if (!languages) return std::unexpected(languages.error());
      for (const DirectoryEntry& language : *languages) {
        if ((language.target & kSubdirectoryFlag) != 0) return std::unexpected("resource nested too deep");
        result.has_names |= (language.name & kNameFlag) != 0;
        // The leaf's position counts from the resource directory, but the address it holds is
        // image-relative and needs the section table.
        const auto data_rva = resources.u32(language.target);
        const auto data_size = resources.u32(language.target + 4);
        if (!data_rva || !data_size) return std::unexpected("resource data entry outside the section");
        const auto data_at = file_offset(sections, *data_rva, *data_size);
        if (!data_at) return std::unexpected("resource data outside every section");
        const auto data = image.slice(*data_at, *data_size);
        // For an entry with a string name, the number left after masking is the offset of that
        // string, not an identifier; has_names tells the caller that such entries exist.
        result.resources.push_back({type.name & ~kNameFlag, id.name & ~kNameFlag, language.name & ~kNameFlag,
                                    std::vector<std::uint8_t>(data->begin(), data->end())});
      }
    }
  }
  return result;
}

std::expected<VersionNode, std::string> read_version_node(std::span<const std::uint8_t> block) {
  const Reader node(block);
  const auto length = node.u16(0);
  const auto value_length = node.u16(2);
  const auto type = node.u16(4);
  // The length must cover the 6 header bytes, which also makes each child move its parent's loop
  // forward.
  if (!length || !value_length || !type || *length < 6 || *length > block.size())
    return std::unexpected("version node header out of bounds");
  VersionNode result;
  result.type = *type;
  std::size_t at = 6;
  while (true) {
    const auto unit = node.u16(at);
    if (!unit || at >= *length) return std::unexpected("version node key not terminated");
    at += 2;
    if (*unit == 0) break;
    result.key.push_back(static_cast<char16_t>(*unit));
  }
  // Rounds up to a multiple of four from the node's start: a three-letter key ends at 6 + 8 = 14,
  // so what follows starts at 16.
  at = (at + 3) & ~std::size_t{3};
  // A text value's length counts UTF-16 units; a binary value's counts bytes.
  const std::size_t value_bytes = *type == 1 ? std::size_t{*value_length} * 2 : *value_length;
  if (value_bytes > 0) {
    // Rounding can carry at past the end, so that is tested before the subtraction, which would
    // wrap.
    if (at > *length || *length - at < value_bytes)
      return std::unexpected("version node value out of bounds");
    const auto value = node.slice(at, value_bytes);
    result.value.assign(value->begin(), value->end());
    at = (at + value_bytes + 3) & ~std::size_t{3};
  }
  while (at < *length) {
    auto child = read_version_node(block.subspan(at, *length - at));
    if (!child) return child;
    // Read without a test because parsing the child has already read this word.
    const std::size_t child_length = *node.u16(at);
    result.children.push_back(std::move(*child));
    at = (at + child_length + 3) & ~std::size_t{3};
  }
  return result;
}

}  // namespace novra::windows_test
