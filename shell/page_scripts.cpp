/*
 * Assembles the list of start-up scripts, in which only the internals script is filled in here.
 */
#include "shell/page_scripts.h"

#include "shell/page_script_source.h"
#include "shell/page_scripts_template.h"

namespace novra::shell {

std::vector<std::string> page_scripts(const PageScriptValues& values) {
  // The labels land inside script source, so they are made JavaScript literals first; a raw quote
  // in a label could break the script.
  const std::string window_label = js_string_literal(values.window_label);
  const std::string webview_label = js_string_literal(values.webview_label);
  // List order is injection order, so reordering entries changes what runs first.
  return {
      std::string(values.bridge_script),
      std::string(page_script_source::marker),
      fill_placeholders(page_script_source::internals, {{"__NOVRA_WINDOW_LABEL__", window_label},
                                                        {"__NOVRA_WEBVIEW_LABEL__", webview_label}}),
      std::string(page_script_source::callbacks),
      std::string(page_script_source::call),
      std::string(page_script_source::drag_region),
  };
}

}  // namespace novra::shell
