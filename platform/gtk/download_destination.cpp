#include "platform/gtk/download_destination.h"

#include <algorithm>
#include <array>
#include <string>

#include "web/ascii.h"

namespace novra::platform {
namespace {

constexpr int kMaxNumberedNames = 1000;

// Compression suffixes whose file keeps the extension before them: "dump.sql.gz".
constexpr std::array<std::string_view, 9> kCompressionExtensions = {"gz",   "bz2", "xz", "zst", "lz",
                                                                    "lzma", "lz4", "z",  "br"};
// Longer "extensions" before a compression suffix are taken for part of the name.
constexpr std::size_t kMaxInnerExtension = 4;

// Only a file name, never a path: separators and NULs become '_', and names that mean a
// folder are replaced.
std::string safe_file_name(std::string_view suggested) {
  if (suggested.empty() || suggested == "." || suggested == "..") return "download";
  std::string name;
  name.reserve(suggested.size());
  for (const char c : suggested) name.push_back(c == '/' || c == '\0' ? '_' : c);
  return name;
}

bool is_compression_extension(std::string_view extension) {
  return std::ranges::any_of(kCompressionExtensions, [extension](std::string_view known) {
    return web::equals_ignoring_ascii_case(known, extension);
  });
}

// Where the extension starts; name.size() when there is none. A leading dot starts none.
std::size_t extension_start(std::string_view name) {
  const auto last = name.rfind('.');
  if (last == std::string_view::npos || last == 0) return name.size();
  if (!is_compression_extension(name.substr(last + 1))) return last;
  const auto inner = name.rfind('.', last - 1);
  if (inner == std::string_view::npos || inner == 0) return last;
  const std::string_view inner_extension = name.substr(inner + 1, last - inner - 1);
  const bool plain =
      !inner_extension.empty() && inner_extension.size() <= kMaxInnerExtension &&
      std::ranges::all_of(inner_extension, [](char c) { return web::is_ascii_alphanumeric(c); });
  return plain ? inner : last;
}

}  // namespace

std::string numbered_name(const std::string& name, int number) {
  const auto split = extension_start(name);
  std::string result(name, 0, split);
  result.append(" (").append(std::to_string(number)).append(")").append(name, split);
  return result;
}

std::filesystem::path partial_name(const std::filesystem::path& destination) {
  std::filesystem::path partial = destination;
  partial += kPartialSuffix;
  return partial;
}

std::expected<std::filesystem::path, Error> download_destination(
    const std::filesystem::path& folder, std::string_view suggested_name,
    const std::function<bool(const std::filesystem::path&)>& taken) {
  const std::string name = safe_file_name(suggested_name);
  auto in_use = [&](const std::filesystem::path& path) { return taken(path) || taken(partial_name(path)); };
  std::filesystem::path candidate = folder / name;
  for (int number = 1; in_use(candidate); ++number) {
    if (number > kMaxNumberedNames) {
      return std::unexpected(Error{"no free file name for " + name + " in " + folder.string()});
    }
    candidate = folder / numbered_name(name, number);
  }
  return candidate;
}

}  // namespace novra::platform
