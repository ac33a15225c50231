/*
 * Maps one window's configuration to the web view settings, mixing fixed choices with the window's
 * own switches; an unset devtools value counts as off, and scripts inverts javascript_disabled.
 */
#include "shell/web_view_settings.h"

namespace novra::shell {

platform::WebViewSettings web_view_settings(const WindowSetup& window) {
  return {
      .status_bar = false,
      .default_context_menus = true,
      .zoom_control = window.zoom_hotkeys_enabled,
      .developer_tools = window.devtools.value_or(false),
      .scripts = !window.javascript_disabled,
      .user_agent = window.user_agent,
      .general_autofill = window.general_autofill_enabled,
      .pinch_zoom = window.zoom_hotkeys_enabled,
      .swipe_navigation = false,
      .non_client_region_support = true,
      .autoplay_without_user_gesture = true,
  };
}

}  // namespace novra::shell
