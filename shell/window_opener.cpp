/*
 * Sorts a page's request for a new window: with 19 open a popup page still gets one, with 20 it is
 * refused, not handed over.
 */
#include "shell/window_opener.h"

namespace novra::shell {

NewWindowPlace place_new_window(const WindowOrigins& origins, std::string_view target,
                                std::size_t open_windows) {
  if (is_popup_page(origins, target))
    return open_windows < kMaxProgramWindows ? NewWindowPlace::program_window : NewWindowPlace::nowhere;
  return is_hand_over_target(target) ? NewWindowPlace::hand_over : NewWindowPlace::nowhere;
}

}  // namespace novra::shell
