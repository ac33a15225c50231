#pragma once

// The grants compiled into the program: which pages may run which command. There are none: every
// page call that needs a grant is refused. A grant is an entry under its command key (see
// compose_command_key in context/command_groups.h) in `allowed` or `denied`, for pages of the
// program's own origin (LocalContext) or for pages a URL pattern matches (make_remote_context),
// narrowed by window and web-view label globs.

#include "context/grant.h"

namespace novra::context {

Grants compiled_in_grants();

}  // namespace novra::context
