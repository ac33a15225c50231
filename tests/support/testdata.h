/*
 * Locates test data files, loads them whole as bytes or JSON, and turns hex or plain text into
 * byte vectors. A file that cannot be opened throws, so it cannot pass for empty data.
 */
#pragma once

// Reading the conformance data in tests/data (see tests/data/SOURCES.md) from the web-library tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace novra::web::testing {

inline std::filesystem::path testdata_path(const std::string& relative) {
  return std::filesystem::path(NOVRA_TESTDATA_DIR) / relative;
}

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  // Binary mode keeps line endings and other bytes unchanged on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline nlohmann::json read_json(const std::string& relative) {
  std::ifstream in(testdata_path(relative));
  if (!in) throw std::runtime_error("cannot open " + relative);
  return nlohmann::json::parse(in);
}

inline std::vector<std::uint8_t> from_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  // Takes two digits per step, so "0aff" gives 0x0A, 0xFF. The bound i + 1 keeps substr on whole
  // pairs; a last unpaired digit is left out.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

}  // namespace novra::web::testing
