/*
 * Gathers the results of five builders into the one object the shell starts from.
 */
#include "context/app_context.h"

#include <utility>

namespace novra::context {

AppContext::AppContext(Config config, PackageInfo package_info, AssetTable assets, WindowIcon window_icon,
                       PermissionTable permissions)
    : config(std::move(config)),
      package_info(std::move(package_info)),
      assets(std::move(assets)),
      window_icon(window_icon),
      permissions(std::move(permissions)) {}

AppContext build_app_context() {
  // The braces construct the result in place, running the builders left to right; the constructor
  // then moves the parts in.
  return {build_config(), build_package_info(), embedded_asset_table(), default_window_icon(),
          build_permission_table()};
}

}  // namespace novra::context
