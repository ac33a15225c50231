/*
 * Supplies an asset table built from empty parts and a value-initialised window icon.
 */
#include "context/asset_table.h"
#include "context/window_icon.h"

namespace novra::context {

AssetTable embedded_asset_table() {
  return AssetTable({}, {}, {});
}
WindowIcon default_window_icon() {
  return {};
}

}  // namespace novra::context
