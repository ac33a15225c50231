/*
 * Assembles the list of scripts to inject, in order. page_scripts puts the ready bridge script
 * first and appends what bridge_support_scripts returns; only the internals script among those is
 * a template, the others being copied as they are.
 */
#include "shell/bridge/page_scripts.h"

#include <algorithm>
#include <iterator>

#include "shell/bridge/json_text.h"
#include "shell/bridge/page_script_source.h"
#include "shell/bridge/page_scripts_template.h"

namespace novra::shell {

std::string_view security_pattern_name(const context::SecurityPattern& pattern) {
  return std::holds_alternative<context::IsolationPattern>(pattern) ? "isolation" : "brownfield";
}

std::vector<std::string> bridge_support_scripts(std::string_view window_label, std::string_view webview_label,
                                                std::string_view pattern) {
  // The values land in script source, so they go in as quoted literals. These strings are named
  // because fill_placeholders takes only views of them.
  const std::string window_literal = json_string_literal(window_label);
  const std::string webview_literal = json_string_literal(webview_label);
  const std::string pattern_literal = json_string_literal(pattern);
  return {
      std::string(page_script_source::marker),
      fill_placeholders(page_script_source::internals, {{"__NOVRA_WINDOW_LABEL__", window_literal},
                                                        {"__NOVRA_WEBVIEW_LABEL__", webview_literal},
                                                        {"__NOVRA_PATTERN__", pattern_literal}}),
      std::string(page_script_source::callbacks),
      std::string(page_script_source::call),
      std::string(page_script_source::drag_region),
  };
}

std::vector<std::string> page_scripts(const PageScriptValues& values) {
  std::vector<std::string> scripts{std::string(values.bridge_script)};
  // The support scripts are a temporary list, so their strings can be moved instead of copied.
  std::ranges::move(bridge_support_scripts(values.window_label, values.webview_label, values.pattern),
                    std::back_inserter(scripts));
  return scripts;
}

}  // namespace novra::shell
