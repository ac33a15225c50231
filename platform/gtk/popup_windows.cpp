#include "platform/gtk/popup_windows.h"

#include <algorithm>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/desktop_hand_over.h"
#include "platform/gtk/display_gl.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/navigation_guard.h"
#include "platform/gtk/page_area.h"
#include "platform/gtk/signal_connection.h"
#include "shell/window_opener.h"

namespace novra::platform {
namespace {

// The engine's smallest window side: what it gives a side that nothing asked for when the
// link has no window features (a target="_blank" link).
constexpr int kEngineMinimumSide = 100;

// A side of the window the page asked for, else the fallback. The engine fills a side that the
// page's window features do not name with the opener's, or with its minimum, so those read as
// not asked for.
int requested_or(int requested, int opener, int fallback) {
  return requested > kEngineMinimumSide && requested != opener ? requested : fallback;
}

void centre_over(GtkWindow* popup, int popup_width, int popup_height, GtkWindow* main_window) {
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(main_window, &x, &y);
  gtk_window_get_size(main_window, &width, &height);
  gtk_window_move(popup, std::max(0, x + (width - popup_width) / 2),
                  std::max(0, y + (height - popup_height) / 2));
}

}  // namespace

class PopupWindows::Popup {
 public:
  // A view related to opener, which the engine loads and shows through ready-to-show.
  Popup(PopupWindows& owner, WebKitWebView* opener)
      : owner_(owner),
        opener_width_(gtk_widget_get_allocated_width(GTK_WIDGET(opener))),
        opener_height_(gtk_widget_get_allocated_height(GTK_WIDGET(opener))) {
    // Related to its opener, so the engine loads the request here and the page keeps its
    // opener; the view takes the opener's web context (cookies, storage) and web process from
    // it. The engine would also run it with its opener's user content, so the program keeps
    // none there: the bridge module gives the bridge to the main page alone.
    auto settings = adopt(webkit_settings_new());
    apply_compositing_policy(settings.get());
    web_view_ = adopt(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", settings.get(), nullptr)));
    navigation_guard_ =
        std::make_unique<NavigationGuard>(web_view_.get(), owner.origins_, shell::WindowKind::popup,
                                          std::vector<std::string>{}, owner.hand_over_, [this] { close(); });
    area_ = std::make_unique<PageArea>(web_view_.get(), owner, owner.answers_);
    guard_zoom_input(GTK_WIDGET(web_view_.get()), owner.zoom_guard_, connections_);

    window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    if (owner.icon_ != nullptr) gtk_window_set_icon(window(), owner.icon_);
    gtk_container_add(GTK_CONTAINER(window()), area_->widget());
    gtk_widget_show(area_->widget());
    gtk_widget_grab_focus(GTK_WIDGET(web_view_.get()));

    connections_.emplace_back(web_view_.get(), "ready-to-show", G_CALLBACK(on_ready_to_show), this);
    connections_.emplace_back(web_view_.get(), "close", G_CALLBACK(on_page_closed), this);
    connections_.emplace_back(web_view_.get(), "notify::title", G_CALLBACK(on_title), this);
    connections_.emplace_back(web_view_.get(), "notify::uri", G_CALLBACK(on_title), this);
    connections_.emplace_back(window(), "destroy", G_CALLBACK(on_destroy), this);
  }

  ~Popup() {
    connections_.clear();
    area_.reset();
    navigation_guard_.reset();
    if (!closed_) gtk_widget_destroy(window_.get());
  }

  WebKitWebView* web_view() const { return web_view_.get(); }
  [[nodiscard]] bool closed() const { return closed_; }
  void close() {
    if (!closed_) gtk_widget_destroy(window_.get());
  }

 private:
  GtkWindow* window() const { return GTK_WINDOW(window_.get()); }

  void show() {
    GdkRectangle requested{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(web_view_.get()), &requested);
    const int width = requested_or(requested.width, opener_width_, shell::kPopupWidth);
    const int height = requested_or(requested.height, opener_height_, shell::kPopupHeight);
    gtk_window_set_default_size(window(), width, height);
    centre_over(window(), width, height, owner_.main_window_);
    update_title();
    gtk_widget_show(window_.get());
  }

  void update_title() {
    const char* title = webkit_web_view_get_title(web_view_.get());
    const char* address = webkit_web_view_get_uri(web_view_.get());
    // A page without a title is named by its address.
    const char* shown = title != nullptr && *title != '\0' ? title : address;
    if (shown != nullptr) gtk_window_set_title(window(), shown);
  }

  static void on_ready_to_show(WebKitWebView*, gpointer self) {
    guarded("popup ready to show", [&] { static_cast<Popup*>(self)->show(); });
  }

  static void on_page_closed(WebKitWebView*, gpointer self) {
    guarded("popup closed by its page", [&] { static_cast<Popup*>(self)->close(); });
  }

  static void on_title(GObject*, GParamSpec*, gpointer self) {
    guarded("popup title", [&] { static_cast<Popup*>(self)->update_title(); });
  }

  static void on_destroy(GtkWidget*, gpointer self) {
    guarded("popup window gone", [&] {
      auto& popup = *static_cast<Popup*>(self);
      popup.closed_ = true;
      popup.owner_.forget_later();
    });
  }

  PopupWindows& owner_;
  const int opener_width_;
  const int opener_height_;
  GObjectRef<WebKitWebView> web_view_;
  std::unique_ptr<NavigationGuard> navigation_guard_;
  std::unique_ptr<PageArea> area_;
  GObjectRef<GtkWidget> window_;
  bool closed_ = false;
  std::vector<SignalConnection> connections_;
};

PopupWindows::PopupWindows(GtkWindow* main_window, GdkPixbuf* icon, PermissionAnswers& answers,
                           ZoomGuard zoom_guard, shell::WindowOrigins origins, DesktopHandOver& hand_over)
    : main_window_(main_window),
      icon_(icon),
      answers_(answers),
      zoom_guard_(zoom_guard),
      origins_(std::move(origins)),
      hand_over_(hand_over) {}

PopupWindows::~PopupWindows() {
  if (forget_source_ != 0) g_source_remove(forget_source_);
  popups_.clear();
}

WebKitWebView* PopupWindows::open(WebKitWebView* opener, const char* address) {
  switch (shell::place_new_window(origins_, address != nullptr ? address : "", open_windows())) {
    case shell::NewWindowPlace::program_window:
      return popups_.emplace_back(std::make_unique<Popup>(*this, opener))->web_view();
    case shell::NewWindowPlace::hand_over:
      hand_over_.open(address);
      return nullptr;
    case shell::NewWindowPlace::nowhere:
      return nullptr;
  }
  return nullptr;
}

std::size_t PopupWindows::open_windows() const {
  return 1 + static_cast<std::size_t>(
                 std::ranges::count_if(popups_, [](const auto& popup) { return !popup->closed(); }));
}

void PopupWindows::close_all() {
  for (const auto& popup : popups_) popup->close();
}

void PopupWindows::forget_later() {
  // Not from inside the window's own destroy signal: the popup's objects are still in use there.
  if (forget_source_ == 0) forget_source_ = g_idle_add(&PopupWindows::forget_closed, this);
}

gboolean PopupWindows::forget_closed(gpointer self) {
  return guarded("forget closed popups", [&]() -> gboolean {
    auto& windows = *static_cast<PopupWindows*>(self);
    windows.forget_source_ = 0;
    std::erase_if(windows.popups_, [](const auto& popup) { return popup->closed(); });
    return G_SOURCE_REMOVE;
  });
}

}  // namespace novra::platform
