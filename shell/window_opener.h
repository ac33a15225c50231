#pragma once

// Which windows that a page opens may keep a reference to the window that opened them. A window
// with an opener can navigate it (`opener.location = ...`), and the program's windows show no
// address bar, so a page of another site could put a look-alike of the wallet in its place.

#include <string_view>

namespace novra::shell {

// Whether a window showing target_address keeps its opener, which shows opener_address: only
// while it shows a page of the opener's own origin, or a blank page (which takes the opener's
// origin). Any other page gets no opener, as "noopener" would give it.
bool keeps_opener(std::string_view opener_address, std::string_view target_address);

}  // namespace novra::shell
