#pragma once

// One window's settings: the one home of a window's members, carried unchanged by the shell
// (shell::WindowSetup) and handed whole to the platform (platform::WindowSpec). Every
// member's default is the value a window gets when its text form leaves the key out; the
// main window's own values are set by the record builder (context/main_window.cpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "web/url/url.h"

namespace novra::context {

// The three kinds of window address.
struct ExternalUrl {  // "http" or "https": loaded unchanged
  web::Url url;
};
struct AppPath {  // inside the program's own content, relative to the base address
  std::string path;
};
struct CustomSchemeUrl {  // any other scheme: loaded unchanged
  web::Url url;
};
using WindowUrl = std::variant<AppPath, ExternalUrl, CustomSchemeUrl>;

struct LogicalSize {
  double width = 0;
  double height = 0;
};
struct LogicalPosition {
  double x = 0;
  double y = 0;
};

// Keep the window inside the monitor's work area: a flag, or a margin to keep free.
using PreventOverflow = std::variant<bool, LogicalSize>;

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };
enum class ScrollBarStyle { default_style, fluent_overlay };

// Visual effects behind the window, kept as written (names of effects and state).
struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
};

inline constexpr char kDefaultWindowLabel[] = "main";
inline constexpr char kDefaultAppPath[] = "index.html";
// Title of a window whose text form gives none.
inline constexpr char kPlaceholderWindowTitle[] = "Untitled";

struct WindowConfig {
  std::string label = kDefaultWindowLabel;
  bool create = true;
  WindowUrl url = AppPath{kDefaultAppPath};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = kPlaceholderWindowTitle;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;  // a window label
  std::optional<web::Url> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_directory;  // UTF-8 path text
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::default_style;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;
};

}  // namespace novra::context
