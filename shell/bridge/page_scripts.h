#pragma once

// The scripts injected at the start of every page of a web view, in injection order.

#include <string>
#include <string_view>
#include <vector>

#include "context/config.h"

namespace novra::shell {

struct PageScriptValues {
  std::string_view bridge_script;           // the rendered bridge start-up script
  std::string_view window_label;            // "main"
  std::string_view webview_label;           // "main"
  std::string_view pattern = "brownfield";  // the security pattern in force
};

// The name pages read for a security pattern: "brownfield" or "isolation".
std::string_view security_pattern_name(const context::SecurityPattern& pattern);

// The bridge start-up script first, then the marker, internals (with the labels), callback
// registry, call operation and drag-region scripts. Inject them into the top frame only.
std::vector<std::string> page_scripts(const PageScriptValues& values);

// The same without the bridge start-up script, for a caller that injects that one itself.
std::vector<std::string> bridge_support_scripts(std::string_view window_label, std::string_view webview_label,
                                                std::string_view pattern);

}  // namespace novra::shell
