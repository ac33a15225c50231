#include "platform/gtk/toplevel_window.h"

#include <cmath>
#include <limits>

#include "platform/gtk/callback_guard.h"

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

}  // namespace

std::expected<std::unique_ptr<ToplevelWindow>, Error> ToplevelWindow::create(EngineEnvironments& environments,
                                                                             WindowSpec params) {
  for (auto [value, what] : {std::pair{params.width, "width"}, std::pair{params.height, "height"},
                             std::pair{params.min_width.value_or(0), "minimum width"},
                             std::pair{params.min_height.value_or(0), "minimum height"}}) {
    if (auto checked = whole_pixels(value, what); !checked) return std::unexpected(checked.error());
  }
  GObjectRef<GdkPixbuf> icon;
  if (params.icon) {
    auto made = icon_pixbuf(*params.icon);
    if (!made) return std::unexpected(made.error());
    icon = std::move(*made);
  }
  return std::unique_ptr<ToplevelWindow>(
      new ToplevelWindow(environments, std::move(params), std::move(icon)));
}

ToplevelWindow::ToplevelWindow(EngineEnvironments& environments, WindowSpec params,
                               GObjectRef<GdkPixbuf> icon)
    : environments_(environments), spec_(std::move(params)), icon_(std::move(icon)) {
  // GTK keeps toplevels in its own list; our reference keeps the object valid until we let go.
  window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = gtk_window();
  gtk_window_set_title(window, spec_.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(std::lround(spec_.width)),
                              static_cast<int>(std::lround(spec_.height)));
  gtk_window_set_resizable(window, spec_.resizable);
  if (spec_.min_width || spec_.min_height) {
    GdkGeometry geometry{};
    geometry.min_width = static_cast<int>(std::lround(spec_.min_width.value_or(0)));
    geometry.min_height = static_cast<int>(std::lround(spec_.min_height.value_or(0)));
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (spec_.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (icon_) gtk_window_set_icon(window, icon_.get());
  destroy_connection_ = SignalConnection(window_.get(), "destroy", G_CALLBACK(on_destroy), this);
  gtk_widget_show(window_.get());
}

ToplevelWindow::~ToplevelWindow() {
  destroy_connection_.disconnect();
  if (!closed_) gtk_widget_destroy(window_.get());
  page_area_.reset();
  popups_.reset();
  web_view_.reset();
}

std::expected<std::reference_wrapper<WebView>, Error> ToplevelWindow::create_web_view(WebViewSpec params) {
  if (closed_) return std::unexpected(Error{"the window " + spec_.label + " is closed"});
  if (web_view_) return std::unexpected(Error{"the window " + spec_.label + " already has a web view"});
  auto environment = environments_.for_options(params.engine);
  if (!environment) return std::unexpected(environment.error());
  auto web_view = GtkWebView::create(*environment, std::move(params));
  if (!web_view) return std::unexpected(web_view.error());
  web_view_ = std::move(*web_view);
  PermissionAnswers& answers = environment->get().permission_answers();
  popups_ = std::make_unique<PopupWindows>(gtk_window(), icon_.get(), answers);
  page_area_ = std::make_unique<PageArea>(WEBKIT_WEB_VIEW(web_view_->widget()), *popups_, answers);
  gtk_container_add(GTK_CONTAINER(window_.get()), page_area_->widget());
  gtk_widget_show(page_area_->widget());
  // The window is already on screen, so it would otherwise keep the focus to itself and typed
  // keys would reach no page until a click. GTK gives the focus back to the view each time the
  // window is activated again.
  gtk_widget_grab_focus(web_view_->widget());
  return std::ref(static_cast<WebView&>(*web_view_));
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
