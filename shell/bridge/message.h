#pragma once

// The bridge-message road: JSON posted through the message channel, answered by running the
// page's callback runner.

#include <expected>
#include <string>
#include <string_view>

#include "shell/bridge/call.h"
#include "web/error.h"

namespace novra::shell {

// Parses a message; page_url is the address of the page that posted it.
std::expected<BridgeCall, Error> parse_bridge_message(std::string_view json, std::string_view page_url);

// The refusals of a message whose member is missing, or is not a string.
std::string missing_field_text(std::string_view name);
std::string field_not_string_text(std::string_view name);

// The script that hands a reply to the page's callback runner.
std::string reply_script(const Reply& reply, std::uint32_t callback, std::uint32_t error_callback);

// The script that reports a message the shell could not read: console.error("<text>").
std::string console_error_script(std::string_view text);

}  // namespace novra::shell
