#pragma once

// The scripts injected at the start of every page of a web view, in injection order.

#include <string>
#include <string_view>
#include <vector>

namespace novra::shell {

struct PageScriptValues {
  std::string_view bridge_script;  // the rendered bridge start-up script
  std::string_view window_label;   // "main"
  std::string_view webview_label;  // "main"
};

// The bridge start-up script first, then the marker, internals (with the labels), callback
// registry, call operation and drag-region scripts. Inject them into the top frame only.
std::vector<std::string> page_scripts(const PageScriptValues& values);

}  // namespace novra::shell
