// Writes the main window's record, as build_main_window_config() makes it, for the programs
// that must agree with the window without being linked to it: the end-to-end tests, the
// Windows checks and the benchmarks. Usage: novra_main_window_record <json file> <header file>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "context/main_window.h"

namespace {

using novra::context::WindowConfig;

// As a JSON string and equally as a C++ string literal: both take \" \\ and \u00XX.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

// The size is given in whole logical pixels; anything else could not be compared exactly.
std::optional<long> whole(double value) {
  if (!std::isfinite(value) || value < 0 || value != std::floor(value)) return std::nullopt;
  return static_cast<long>(value);
}

struct Record {
  std::string label, title, address;
  long width, height, min_width, min_height;
  bool center;
};

std::optional<Record> record_of(const WindowConfig& window) {
  const auto* address = std::get_if<novra::context::ExternalUrl>(&window.url);
  auto width = whole(window.width), height = whole(window.height);
  auto min_width = whole(window.min_width.value_or(0)), min_height = whole(window.min_height.value_or(0));
  if (!address || !width || !height || !min_width || !min_height) return std::nullopt;
  return Record{window.label, window.title, address->url.href(), *width,
                *height,      *min_width,   *min_height,         window.center};
}

std::string json_of(const Record& record) {
  return "{\n  \"label\": " + quoted(record.label) + ",\n  \"title\": " + quoted(record.title) +
         ",\n  \"address\": " + quoted(record.address) + ",\n  \"width\": " + std::to_string(record.width) +
         ",\n  \"height\": " + std::to_string(record.height) +
         ",\n  \"min_width\": " + std::to_string(record.min_width) +
         ",\n  \"min_height\": " + std::to_string(record.min_height) +
         ",\n  \"center\": " + (record.center ? "true" : "false") + "\n}\n";
}

std::string header_of(const Record& record) {
  return "// Generated from build_main_window_config() by novra_main_window_record; not to be edited.\n"
         "#pragma once\n\n"
         "namespace novra::main_window_record {\n\n"
         "inline constexpr char kTitle[] = " +
         quoted(record.title) + ";\ninline constexpr char kAddress[] = " + quoted(record.address) +
         ";\ninline constexpr int kWidth = " + std::to_string(record.width) +
         ";\ninline constexpr int kHeight = " + std::to_string(record.height) +
         ";\ninline constexpr int kMinWidth = " + std::to_string(record.min_width) +
         ";\ninline constexpr int kMinHeight = " + std::to_string(record.min_height) +
         ";\n\n}  // namespace novra::main_window_record\n";
}

bool write(const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (file) return true;
  std::fprintf(stderr, "novra_main_window_record: cannot write %s\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <json file> <header file>\n", argv[0]);
    return 2;
  }
  const auto record = record_of(novra::context::build_main_window_config());
  if (!record) {
    std::fprintf(stderr,
                 "novra_main_window_record: the main window needs a web address, a whole-pixel size and "
                 "a minimum size\n");
    return 1;
  }
  return write(argv[1], json_of(*record)) && write(argv[2], header_of(*record)) ? 0 : 1;
}
