#pragma once

// Where a window that a page asks for (window.open, a link with a target) opens. A window of
// the program shows no address, so only the wallet's own pages (or a blank one, which takes its
// opener's origin) open as one; a page of anywhere else opens where its address shows, from the
// start, with no opener, as "noopener" would give it.

#include <cstddef>
#include <string_view>

#include "shell/navigation_policy.h"

namespace novra::shell {

// Windows of the program open at once, the main one included: past it a page's window.open
// gives null, so one page cannot open windows without end (each takes a web view's memory).
inline constexpr std::size_t kMaxProgramWindows = 20;

// The inner size, in logical pixels, of a window a page opens without asking for one.
inline constexpr int kPopupWidth = 800;
inline constexpr int kPopupHeight = 600;

enum class NewWindowPlace {
  program_window,  // a window of the program, with the page's opener
  hand_over,       // the desktop's default handler for the address (window.open gives null)
  nowhere,         // not opened (window.open gives null)
};

// open_windows: the program's windows open now, the main one included.
NewWindowPlace place_new_window(const WindowOrigins& origins, std::string_view target,
                                std::size_t open_windows);

}  // namespace novra::shell
