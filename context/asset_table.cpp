/*
 * Serves the compiled-in content from spans over constant data, searching linearly by exact path.
 * Lookups share no cache, so each successful one hands the caller a buffer of its own.
 */
#include "context/asset_table.h"

#include <algorithm>

#include "web/brotli.h"

namespace novra::context {

AssetTable::AssetTable(std::span<const StoredAsset> assets, std::span<const CspHash> every_page_hashes,
                       std::span<const PageHashes> per_page_hashes)
    : assets_(assets), every_page_hashes_(every_page_hashes), per_page_hashes_(per_page_hashes) {}

std::optional<std::vector<std::uint8_t>> AssetTable::lookup(std::string_view asset_path) const {
  const auto entry =
      std::ranges::find_if(assets_, [&](const StoredAsset& asset) { return asset.path == asset_path; });
  // A path without its leading "/" ends here, since nothing is normalised.
  if (entry == assets_.end()) return std::nullopt;
  // A stream that cannot be decoded is treated exactly like a missing asset.
  auto content = web::brotli_decompress(entry->stored);
  if (!content) return std::nullopt;
  return std::move(*content);
}

// Copies only the entries; their paths and streams still point into the table's data.
std::vector<StoredAsset> AssetTable::list() const {
  return {assets_.begin(), assets_.end()};
}

std::vector<CspHash> AssetTable::page_hashes(std::string_view html_path) const {
  std::vector<CspHash> hashes(every_page_hashes_.begin(), every_page_hashes_.end());
  const auto page = std::ranges::find_if(per_page_hashes_,
                                         [&](const PageHashes& entry) { return entry.page == html_path; });
  // With two shared hashes and one for this page the result has three, the page's last; an
  // unlisted page gets just the two.
  if (page != per_page_hashes_.end()) hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
  return hashes;
}

}  // namespace novra::context
