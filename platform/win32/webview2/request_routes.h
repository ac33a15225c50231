#pragma once

// Which requests the engine hands to a shell scheme. The engine serves each scheme as the
// reserved host "<name>.localhost" under "http" and "https", on any port; that is also exactly
// what the shell counts as its own (shell/bridge/admission.h, OwnOriginForm::http_host), so
// nothing the shell trusts can reach the network. Portable, for unit tests.

#include <string>
#include <string_view>
#include <vector>

namespace novra::webview2 {

// The engine's address filters (wildcard strings) that catch the scheme's requests.
std::vector<std::string> scheme_request_filters(std::string_view name);

// Whether a request address is the scheme's: http or https, host "<name>.localhost", any port.
bool is_scheme_request(std::string_view address, std::string_view name);

}  // namespace novra::webview2
