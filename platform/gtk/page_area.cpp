#include "platform/gtk/page_area.h"

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/permission_prompt.h"
#include "platform/gtk/popup_windows.h"

namespace novra::platform {
namespace {

GtkWindow* window_of(WebKitWebView* web_view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
  return gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

void print_page(WebKitWebView* web_view) {
  auto operation = adopt(webkit_print_operation_new(web_view));
  // Returns once the user has closed the print dialog.
  webkit_print_operation_run_dialog(operation.get(), window_of(web_view));
}

}  // namespace

PageArea::PageArea(WebKitWebView* web_view, PopupWindows& popups, PermissionAnswers& answers)
    : web_view_(web_view),
      popups_(popups),
      overlay_(adopt(gtk_overlay_new())),
      find_bar_(web_view),
      downloads_bar_(web_view),
      stopped_page_(web_view) {
  // Lets a page ask for the camera and microphone (a QR-code scanner does); the user decides.
  webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(web_view), TRUE);

  gtk_container_add(GTK_CONTAINER(overlay_.get()), GTK_WIDGET(web_view));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_.get()), find_bar_.widget());
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_.get()), downloads_bar_.widget());
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_.get()), stopped_page_.widget());
  gtk_widget_show(GTK_WIDGET(web_view));

  // Once before the engine's own handler, and once after it: a key reaches the second only when
  // the page left it alone (did not cancel its keydown), as in a browser.
  connections_.emplace_back(web_view, "key-press-event", G_CALLBACK(on_key_before_page), this);
  connections_.emplace_back(web_view, "key-press-event", G_CALLBACK(on_key_after_page), this,
                            G_CONNECT_AFTER);
  // Keys typed in the find bar that it does not use itself (F5, Alt+Left ...) act on the page too.
  connections_.emplace_back(find_bar_.widget(), "key-press-event", G_CALLBACK(on_key_in_find_bar), this);
  connections_.emplace_back(stopped_page_.widget(), "key-press-event", G_CALLBACK(on_key_in_stopped_page),
                            this);
  connections_.emplace_back(web_view, "button-press-event", G_CALLBACK(on_button_press), this);
  connections_.emplace_back(web_view, "create", G_CALLBACK(on_create), this);
  connections_.emplace_back(web_view, "permission-request", G_CALLBACK(on_permission_request), &answers);
  connections_.emplace_back(web_view, "query-permission-state", G_CALLBACK(on_permission_query), &answers);
}

PageArea::~PageArea() {
  connections_.clear();
}

bool PageArea::perform(BrowserAction action) {
  switch (action) {
    case BrowserAction::reload:
      stopped_page_.reload(false);
      return true;
    case BrowserAction::reload_bypassing_cache:
      stopped_page_.reload(true);
      return true;
    case BrowserAction::back:
      if (webkit_web_view_can_go_back(web_view_)) webkit_web_view_go_back(web_view_);
      return true;
    case BrowserAction::forward:
      if (webkit_web_view_can_go_forward(web_view_)) webkit_web_view_go_forward(web_view_);
      return true;
    case BrowserAction::stop:
      // Esc stops a load and does nothing otherwise.
      if (!webkit_web_view_is_loading(web_view_)) return false;
      webkit_web_view_stop_loading(web_view_);
      return true;
    case BrowserAction::print:
      print_page(web_view_);
      return true;
    case BrowserAction::find:
      find_bar_.open();
      return true;
    case BrowserAction::find_next:
      find_bar_.find_next();
      return true;
    case BrowserAction::find_previous:
      find_bar_.find_previous();
      return true;
  }
  return false;
}

bool PageArea::on_key(const GdkEventKey& event, std::optional<KeyTurn> turn) {
  const auto key = browser_key(event.keyval, event.state);
  if (!key || (turn && key->turn != *turn)) return false;
  return perform(key->action);
}

gboolean PageArea::on_key_before_page(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guarded("browser key",
                 [&] { return static_cast<PageArea*>(self)->on_key(*event, KeyTurn::before_page); });
}

gboolean PageArea::on_key_after_page(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guarded("browser key",
                 [&] { return static_cast<PageArea*>(self)->on_key(*event, KeyTurn::after_page); });
}

gboolean PageArea::on_key_in_find_bar(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guarded("browser key", [&] { return static_cast<PageArea*>(self)->on_key(*event, std::nullopt); });
}

gboolean PageArea::on_key_in_stopped_page(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guarded("browser key", [&] { return static_cast<PageArea*>(self)->on_key(*event, std::nullopt); });
}

gboolean PageArea::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  return guarded("browser mouse button", [&]() -> gboolean {
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    const auto action = browser_button_action(event->button);
    return action && static_cast<PageArea*>(self)->perform(*action);
  });
}

GtkWidget* PageArea::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  return guarded("new window", [&]() -> GtkWidget* {
    auto& area = *static_cast<PageArea*>(self);
    // The engine loads the request in a view it is given, with its own checks on what a
    // page may open, and shows it through the view's ready-to-show signal.
    WebKitWebView* popup = area.popups_.open(
        area.web_view_, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    return popup != nullptr ? GTK_WIDGET(popup) : nullptr;
  });
}

}  // namespace novra::platform
