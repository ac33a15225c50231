#pragma once

// The permission table: the vocabulary of every command group and the grants that admit
// page calls. Access is denied unless a grant admits it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "web/url.h"

namespace novra::context {

// Who is calling: a page of the program's own origin, or any other page with its address.
struct LocalCaller {};
struct RemoteCaller {
  web::Url url;
};
using CallerOrigin = std::variant<LocalCaller, RemoteCaller>;

class PermissionTable;

// Builds the compiled-in table (full vocabulary, empty grants).
PermissionTable build_permission_table();

}  // namespace novra::context

// The class itself is defined by the permission-table implementation; until it lands the
// table admits nothing.
#include "context/permission_table_impl.h"
