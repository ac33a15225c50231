#pragma once

// The program's own origin: every request to it is answered from the embedded asset table.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/asset_table.h"
#include "shell/http.h"

namespace novra::shell {

// Asset path ("/index.html") in, decompressed bytes or nothing out.
using AssetLookup = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view asset_path)>;

// Rewrites every "http://novra." (the outside form of the own origin) to "novra://", giving
// the internal address; any other address is returned as it is.
std::string to_internal_address(std::string_view address);

// Answers one request to the own origin; only request.url is looked at. The address may be in
// the outside or the internal form. window_origin is the calling web view's window origin.
HttpResponse serve_own_origin(const AssetLookup& lookup, const HttpRequest& request,
                              std::string_view window_origin);

// The same over the application context's asset provider.
HttpResponse serve_own_origin(const context::AssetProvider& assets, const HttpRequest& request,
                              std::string_view window_origin);

// Asset key of a name: "/" and its components; "\\" separates too, "" and "." are dropped.
std::string asset_key_of(std::string_view name);

// Content type of a served asset from its name and its bytes.
std::string_view own_origin_content_type(std::string_view name, std::span<const std::uint8_t> body);

}  // namespace novra::shell
