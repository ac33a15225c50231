/*
 * Renders the start-up script by turning the run's values and the shared names into JavaScript
 * source and putting them into the template through fill_placeholders. The function expression
 * alone skips the quoting, because it has to stay code; the caller must pass a valid expression.
 */
#include "shell/bridge/script.h"

#include "shell/bridge/json_text.h"
#include "shell/bridge/names.h"
#include "shell/bridge/page_script_source.h"
#include "shell/bridge/page_scripts_template.h"

namespace novra::shell {

std::string render_bridge_script(const BridgeScriptValues& values) {
  const std::string os_name = json_string_literal(values.os_name);
  const std::string channel_fetch_command = json_string_literal(values.channel_fetch_command);
  const std::string invoke_key = json_string_literal(values.invoke_key);
  // Builds an object literal with bare property names and quoted values, beginning {scheme: "ipc",
  // callback: "Novra-Callback". The names come from names.h, so the page and the shell cannot
  // disagree on them.
  const std::string names = "{scheme: " + json_string_literal(kBridgeScheme) +
                            ", callback: " + json_string_literal(kCallbackHeader) +
                            ", error: " + json_string_literal(kErrorCallbackHeader) +
                            ", invokeKey: " + json_string_literal(kInvokeKeyHeader) +
                            ", channelId: " + json_string_literal(kChannelIdHeader) +
                            ", responseStatus: " + json_string_literal(kResponseStatusHeader) + "}";
  return fill_placeholders(page_script_source::bridge_startup,
                           {{"__NOVRA_OS_NAME__", os_name},
                            {"__NOVRA_CHANNEL_FETCH_COMMAND__", channel_fetch_command},
                            {"__NOVRA_INVOKE_KEY__", invoke_key},
                            {"__NOVRA_PROCESS_MESSAGE__", values.process_message_function},
                            {"__NOVRA_BRIDGE_NAMES__", names}});
}

}  // namespace novra::shell
