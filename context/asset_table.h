#pragma once

// The compiled-in web content served by the program's own origin. Each asset is stored as
// one Brotli stream and decompressed afresh on every lookup.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace novra::context {

enum class CspHashKind { script, style };

// A content-security hash that goes into a page policy's "script-src" or "style-src".
struct CspHash {
  CspHashKind kind;
  std::string_view hash;
};

// One asset: its path ("/" first, "/" between components) and its stored Brotli stream.
struct StoredAsset {
  std::string_view path;
  std::span<const std::uint8_t> stored;
};

// The hashes that apply to one HTML page alone.
struct PageHashes {
  std::string_view page;
  std::span<const CspHash> hashes;
};

// How the shell reaches web content. The operations are called in this order: set_up()
// once while the application is set up, then any number of the others.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  virtual void set_up() = 0;
  // The asset's whole decompressed content as a new buffer, or nothing when the path is not
  // stored exactly as given or its stream cannot be decompressed.
  virtual std::optional<std::vector<std::uint8_t>> lookup(std::string_view asset_path) const = 0;
  // Every stored asset, still compressed, in table order.
  virtual std::vector<StoredAsset> list() const = 0;
  // The every-page hashes followed by the page's own, each in stored order.
  virtual std::vector<CspHash> page_hashes(std::string_view html_path) const = 0;

 protected:
  AssetProvider() = default;
  AssetProvider(const AssetProvider&) = default;
  AssetProvider& operator=(const AssetProvider&) = default;
};

// A read-only table over constant data; it refers to the bytes it is given and never copies
// them, so they must outlive the table.
class AssetTable final : public AssetProvider {
 public:
  AssetTable(std::span<const StoredAsset> assets, std::span<const CspHash> every_page_hashes,
             std::span<const PageHashes> per_page_hashes);

  void set_up() override {}
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view asset_path) const override;
  std::vector<StoredAsset> list() const override;
  std::vector<CspHash> page_hashes(std::string_view html_path) const override;

 private:
  std::span<const StoredAsset> assets_;
  std::span<const CspHash> every_page_hashes_;
  std::span<const PageHashes> per_page_hashes_;
};

// The table compiled from the content folder.
AssetTable embedded_asset_table();

}  // namespace novra::context
