#include "platform/gtk/popup_windows.h"

#include <algorithm>
#include <string_view>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/page_area.h"
#include "platform/gtk/signal_connection.h"

namespace novra::platform {
namespace {

constexpr int kPopupWidth = 800;
constexpr int kPopupHeight = 600;

bool has_scheme(const std::string& address, std::string_view scheme) {
  return address.size() > scheme.size() && address[scheme.size()] == ':' &&
         g_ascii_strncasecmp(address.c_str(), scheme.data(), scheme.size()) == 0;
}

void centre_over(GtkWindow* popup, GtkWindow* main_window) {
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(main_window, &x, &y);
  gtk_window_get_size(main_window, &width, &height);
  gtk_window_move(popup, std::max(0, x + (width - kPopupWidth) / 2),
                  std::max(0, y + (height - kPopupHeight) / 2));
}

}  // namespace

bool may_open_in_popup(const std::string& address) {
  return has_scheme(address, "http") || has_scheme(address, "https") || address == "about:blank";
}

class PopupWindows::Popup {
 public:
  Popup(PopupWindows& owner, WebKitWebContext* context, const std::string& address) {
    // Default settings and a content manager of its own: nothing of the program's.
    auto settings = adopt(webkit_settings_new());
    web_view_ = adopt(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings.get(), nullptr)));
    area_ = std::make_unique<PageArea>(web_view_.get(), owner, owner.answers_);

    window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWindow* window = GTK_WINDOW(window_.get());
    gtk_window_set_title(window, address.c_str());
    gtk_window_set_default_size(window, kPopupWidth, kPopupHeight);
    if (owner.icon_ != nullptr) gtk_window_set_icon(window, owner.icon_);
    centre_over(window, owner.main_window_);
    gtk_container_add(GTK_CONTAINER(window), area_->widget());
    gtk_widget_show(area_->widget());
    gtk_widget_grab_focus(GTK_WIDGET(web_view_.get()));

    connections_.emplace_back(web_view_.get(), "close", G_CALLBACK(on_page_closed), this);
    connections_.emplace_back(web_view_.get(), "notify::title", G_CALLBACK(on_title), this);
    connections_.emplace_back(window, "destroy", G_CALLBACK(on_destroy), &owner);
    webkit_web_view_load_uri(web_view_.get(), address.c_str());
    gtk_widget_show(window_.get());
  }

  ~Popup() {
    connections_.clear();
    area_.reset();
    if (!closed_) gtk_widget_destroy(window_.get());
  }

  [[nodiscard]] bool closed() const { return closed_; }
  void close() {
    if (!closed_) gtk_widget_destroy(window_.get());
  }

 private:
  static void on_page_closed(WebKitWebView*, gpointer self) {
    guarded("popup closed by its page", [&] { static_cast<Popup*>(self)->close(); });
  }

  static void on_title(GObject*, GParamSpec*, gpointer self) {
    guarded("popup title", [&] {
      auto& popup = *static_cast<Popup*>(self);
      const char* title = webkit_web_view_get_title(popup.web_view_.get());
      const char* address = webkit_web_view_get_uri(popup.web_view_.get());
      // A page without a title is named by its address.
      const char* shown = title != nullptr && *title != '\0' ? title : address;
      if (shown != nullptr) gtk_window_set_title(GTK_WINDOW(popup.window_.get()), shown);
    });
  }

  static void on_destroy(GtkWidget* window, gpointer owner) {
    guarded("popup window gone", [&] {
      auto& windows = *static_cast<PopupWindows*>(owner);
      for (const auto& popup : windows.popups_) {
        if (popup->window_.get() == window) popup->closed_ = true;
      }
      windows.forget_later();
    });
  }

  GObjectRef<WebKitWebView> web_view_;
  std::unique_ptr<PageArea> area_;
  GObjectRef<GtkWidget> window_;
  bool closed_ = false;
  std::vector<SignalConnection> connections_;
};

PopupWindows::PopupWindows(GtkWindow* main_window, GdkPixbuf* icon, PermissionAnswers& answers)
    : main_window_(main_window), icon_(icon), answers_(answers) {}

PopupWindows::~PopupWindows() {
  if (forget_source_ != 0) g_source_remove(forget_source_);
  popups_.clear();
}

void PopupWindows::open(WebKitWebView* opener, const std::string& address) {
  if (!may_open_in_popup(address)) return;
  popups_.push_back(std::make_unique<Popup>(*this, webkit_web_view_get_context(opener), address));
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
