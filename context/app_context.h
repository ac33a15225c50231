#pragma once

// Everything the window shell is handed at start, built from constants. Moved, never copied.

#include "context/asset_table.h"
#include "context/config.h"
#include "context/package_info.h"
#include "context/permission_table.h"
#include "context/window_icon.h"

namespace novra::context {

struct AppContext {
  AppContext(Config config, PackageInfo package_info, AssetTable assets, WindowIcon window_icon,
             PermissionTable permissions);
  AppContext(AppContext&&) = default;
  AppContext& operator=(AppContext&&) = default;
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  Config config;
  PackageInfo package_info;
  AssetTable assets;
  WindowIcon window_icon;
  PermissionTable permissions;
};

// Builds the whole context; a broken constant is a fatal stop.
AppContext build_app_context();

}  // namespace novra::context
