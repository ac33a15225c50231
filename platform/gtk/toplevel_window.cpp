#include "platform/gtk/toplevel_window.h"

#include <cmath>
#include <limits>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/desktop_hand_over.h"
#include "platform/gtk/file_drop_guard.h"
#include "platform/gtk/navigation_guard.h"

namespace novra::platform {
namespace {

// The pixels are constant data of the program, so the pixbuf borrows them.
std::expected<GObjectRef<GdkPixbuf>, Error> icon_pixbuf(const IconPixels& icon) {
  const std::uint64_t expected_size = std::uint64_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > 4096 || icon.height > 4096 ||
      icon.rgba.size() != expected_size) {
    return std::unexpected(Error{"window icon: pixel data does not match its size"});
  }
  return adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                        static_cast<int>(icon.width), static_cast<int>(icon.height),
                                        static_cast<int>(icon.width * 4), nullptr, nullptr));
}

std::expected<int, Error> whole_pixels(double value, const char* what) {
  if (!std::isfinite(value) || value < 0 || value > std::numeric_limits<int>::max()) {
    return std::unexpected(Error{std::string("window ") + what + " is not a usable size"});
  }
  return static_cast<int>(std::lround(value));
}

// Positions may be negative (a monitor left of or above the primary one).
std::expected<int, Error> screen_position(double value, const char* what) {
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<int>::max() / 2.0) {
    return std::unexpected(Error{std::string("window ") + what + " is not a usable position"});
  }
  return static_cast<int>(std::lround(value));
}

// An optional measure checked and rounded once; absent stays absent.
template <class Check>
std::expected<std::optional<int>, Error> optional_pixels(std::optional<double> value, const char* what,
                                                         Check check) {
  if (!value) return std::optional<int>{};
  auto checked = check(*value, what);
  if (!checked) return std::unexpected(checked.error());
  return std::optional<int>{*checked};
}

}  // namespace

// The record's sizes and position in whole pixels, checked once when the window is made.
std::expected<WindowPixels, Error> WindowPixels::of(const WindowSpec& spec) {
  WindowPixels out;
  std::optional<Error> failed;
  // Checked in the record's order; the first measure out of range is the error.
  auto keep = [&failed](auto checked, auto& field) {
    if (!checked) {
      failed = checked.error();
      return false;
    }
    field = *checked;
    return true;
  };
  if (!(keep(whole_pixels(spec.width, "width"), out.width) &&
        keep(whole_pixels(spec.height, "height"), out.height) &&
        keep(optional_pixels(spec.min_width, "minimum width", whole_pixels), out.min_width) &&
        keep(optional_pixels(spec.min_height, "minimum height", whole_pixels), out.min_height) &&
        keep(optional_pixels(spec.max_width, "maximum width", whole_pixels), out.max_width) &&
        keep(optional_pixels(spec.max_height, "maximum height", whole_pixels), out.max_height) &&
        keep(optional_pixels(spec.x, "x", screen_position), out.x) &&
        keep(optional_pixels(spec.y, "y", screen_position), out.y))) {
    return std::unexpected(*failed);
  }
  return out;
}

namespace {

// Minimum and maximum inner sizes; a side the record leaves open stays open.
void set_size_limits(GtkWindow* window, const WindowPixels& size) {
  GdkGeometry geometry{};
  int hints = 0;
  if (size.min_width || size.min_height) {
    geometry.min_width = size.min_width.value_or(0);
    geometry.min_height = size.min_height.value_or(0);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (size.max_width || size.max_height) {
    constexpr int kOpen = std::numeric_limits<short>::max();  // as large as X11 sizes go
    geometry.max_width = size.max_width.value_or(kOpen);
    geometry.max_height = size.max_height.value_or(kOpen);
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0)
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

// What the window manager is asked for before the window is first shown.
void set_initial_state(GtkWindow* window, const WindowSpec& spec, const WindowPixels& size) {
  if (size.x && size.y) {
    gtk_window_move(window, *size.x, *size.y);
  } else if (spec.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_deletable(window, spec.closable);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_keep_below(window, spec.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  if (spec.visible_on_all_workspaces) gtk_window_stick(window);
  gtk_window_set_accept_focus(window, spec.focusable);
  gtk_window_set_focus_on_map(window, spec.focus && spec.focusable);
  if (spec.maximized) gtk_window_maximize(window);
  if (spec.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

std::expected<std::unique_ptr<ToplevelWindow>, Error> ToplevelWindow::create(EngineEnvironments& environments,
                                                                             WindowSpec params) {
  auto size = WindowPixels::of(params);
  if (!size) return std::unexpected(size.error());
  GObjectRef<GdkPixbuf> icon;
  if (params.icon) {
    auto made = icon_pixbuf(*params.icon);
    if (!made) return std::unexpected(made.error());
    icon = std::move(*made);
  }
  return std::unique_ptr<ToplevelWindow>(
      new ToplevelWindow(environments, std::move(params), *size, std::move(icon)));
}

ToplevelWindow::ToplevelWindow(EngineEnvironments& environments, WindowSpec params, WindowPixels size,
                               GObjectRef<GdkPixbuf> icon)
    : environments_(environments), spec_(std::move(params)), icon_(std::move(icon)) {
  // GTK keeps toplevels in its own list; our reference keeps the object valid until we let go.
  window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = gtk_window();
  gtk_window_set_title(window, spec_.title.c_str());
  gtk_window_set_default_size(window, size.width, size.height);
  gtk_window_set_resizable(window, spec_.resizable);
  set_size_limits(window, size);
  set_initial_state(window, spec_, size);
  if (icon_) gtk_window_set_icon(window, icon_.get());
  destroy_connection_ = SignalConnection(window_.get(), "destroy", G_CALLBACK(on_destroy), this);
  if (spec_.visible) gtk_widget_show(window_.get());
}

ToplevelWindow::~ToplevelWindow() {
  destroy_connection_.disconnect();
  if (!closed_) gtk_widget_destroy(window_.get());
  file_drop_guard_.reset();
  page_area_.reset();
  popups_.reset();
  navigation_guard_.reset();
  web_view_.reset();
}

std::expected<std::reference_wrapper<WebView>, Error> ToplevelWindow::create_web_view(WebViewSpec params) {
  if (closed_) return std::unexpected(Error{"the window " + spec_.label + " is closed"});
  if (web_view_) return std::unexpected(Error{"the window " + spec_.label + " already has a web view"});
  auto environment = environments_.for_options(params.engine);
  if (!environment) return std::unexpected(environment.error());
  const ZoomGuard guard = zoom_guard(params.settings);
  const shell::WindowOrigins origins = params.origins;
  std::vector<std::string> schemes;
  schemes.reserve(params.schemes.size());
  for (const SchemeRegistration& registration : params.schemes) schemes.push_back(registration.scheme);
  auto web_view = GtkWebView::create(*environment, std::move(params));
  if (!web_view) return std::unexpected(web_view.error());
  web_view_ = std::move(*web_view);
  hand_over_ = std::make_unique<DesktopHandOver>(gtk_window());
  navigation_guard_ =
      std::make_unique<NavigationGuard>(WEBKIT_WEB_VIEW(web_view_->widget()), origins,
                                        shell::WindowKind::main, std::move(schemes), *hand_over_);
  PermissionAnswers& answers = environment->get().permission_answers();
  popups_ = std::make_unique<PopupWindows>(gtk_window(), icon_.get(), answers, guard, origins, *hand_over_);
  page_area_ = std::make_unique<PageArea>(WEBKIT_WEB_VIEW(web_view_->widget()), *popups_, answers);
  gtk_container_add(GTK_CONTAINER(window_.get()), page_area_->widget());
  gtk_widget_show(page_area_->widget());
  if (spec_.drag_drop_enabled) file_drop_guard_ = std::make_unique<FileDropGuard>(web_view_->widget());
  // The window is already on screen, so it would otherwise keep the focus to itself and typed
  // keys would reach no page until a click. GTK gives the focus back to the view each time the
  // window is activated again.
  gtk_widget_grab_focus(web_view_->widget());
  return std::ref(static_cast<WebView&>(*web_view_));
}

void ToplevelWindow::present(std::string_view activation_token) {
  if (closed_) return;
  // With the later start's token the desktop lets this window come to the front, and the
  // launcher's busy cursor for that start ends.
  if (!activation_token.empty())
    gtk_window_set_startup_id(gtk_window(), std::string(activation_token).c_str());
  gtk_window_present(gtk_window());
}

void ToplevelWindow::on_destroy(GtkWidget*, gpointer self) {
  guarded("window closed", [&] {
    auto& window = *static_cast<ToplevelWindow*>(self);
    if (window.closed_) return;
    window.closed_ = true;
    if (window.popups_) window.popups_->close_all();
    if (window.spec_.on_closed) window.spec_.on_closed();
  });
}

}  // namespace novra::platform
