#pragma once

// A small reader of a 64-bit Windows executable's header facts and resource directory, for
// checking what the build put into the program.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace novra::windows_test {

struct ResourceEntry {
  std::uint32_t type = 0;  // numeric types only; a named type or entry is reported by has_names
  std::uint32_t id = 0;
  std::uint32_t language = 0;
  std::vector<std::uint8_t> bytes;
};

struct PeImage {
  std::uint16_t machine = 0;
  std::uint16_t subsystem = 0;
  std::uint64_t stack_reserve = 0;
  std::uint64_t stack_commit = 0;
  bool has_names = false;
  std::vector<ResourceEntry> resources;  // in directory order: type, then id, then language
};

// Fails with a description on anything that is not a well-formed PE32+ image.
std::expected<PeImage, std::string> read_pe_image(std::span<const std::uint8_t> file);

// One node of a version resource (VS_VERSIONINFO and its String/Var children).
struct VersionNode {
  std::u16string key;
  std::uint16_t type = 0;  // 1: text value, 0: binary value
  std::vector<std::uint8_t> value;
  std::vector<VersionNode> children;
};

std::expected<VersionNode, std::string> read_version_node(std::span<const std::uint8_t> block);

}  // namespace novra::windows_test
