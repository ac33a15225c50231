#pragma once

// The engine's web processes load the program's page bridge module (page_bridge_module/), which
// gives the bridge to the pages named here and to no other page: a window that a page opens
// shares its opener's web process but not its bridge.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace novra::platform {

// The folder that holds the module: beside the program's lib/ when installed, else where the
// build put it. An error when neither holds it: without it no page would get the bridge.
std::expected<std::filesystem::path, Error> page_bridge_module_folder();

class BridgePages {
 public:
  // Loads the module into every web process of context, from folder.
  void attach(WebKitWebContext* context, const std::filesystem::path& folder);

  void add(WebKitWebView* web_view, std::vector<std::string> startup_scripts);
  void remove(WebKitWebView* web_view);

 private:
  static void on_initialise(WebKitWebContext* context, gpointer self);

  std::map<std::uint64_t, std::vector<std::string>> startup_scripts_;  // by page identifier
};

}  // namespace novra::platform
