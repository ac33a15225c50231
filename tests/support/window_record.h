#pragma once

// A window record's members side by side, for tests that compare one record with another
// (with the main window's record of context/main_window.h, say) rather than write it out again.

#include <tuple>

#include "context/window_config.h"

namespace novra {

inline auto window_members(const context::WindowConfig& w) {
  return std::tuple(w.label, w.title, w.width, w.height, w.x, w.y, w.min_width, w.min_height, w.max_width,
                    w.max_height, w.center, w.resizable, w.maximizable, w.minimizable, w.closable, w.visible,
                    w.decorations, w.fullscreen, w.maximized, w.focus, w.focusable, w.always_on_top,
                    w.always_on_bottom, w.visible_on_all_workspaces, w.skip_taskbar, w.drag_drop_enabled,
                    w.transparent, w.content_protected, w.window_classname);
}

}  // namespace novra
