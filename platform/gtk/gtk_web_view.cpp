#include "platform/gtk/gtk_web_view.h"

#include <string>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/zoom_input_guard.h"

namespace novra::platform {
namespace {

GObjectRef<WebKitSettings> make_settings(const WebViewSettings& wanted) {
  auto settings = adopt(webkit_settings_new());
  // No status bar, no autofill switch and no non-client regions exist in this engine; the
  // context menu, zoom and pinch are handled by signals on the web view.
  webkit_settings_set_enable_developer_extras(settings.get(), wanted.developer_tools);
  webkit_settings_set_enable_javascript(settings.get(), wanted.scripts);
  if (wanted.user_agent) webkit_settings_set_user_agent(settings.get(), wanted.user_agent->c_str());
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), wanted.swipe_navigation);
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(),
                                                           !wanted.autoplay_without_user_gesture);
  // Drawn without the compositor, a wallet page takes about half the web process's memory
  // (bench/startup/compare_startup.py measures it); pages keep WebGL, video and animation.
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

std::string page_message_text(WebKitJavascriptResult* result) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // The bridge posts JSON text; anything else is handed on as its JSON form.
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

}  // namespace

std::expected<std::unique_ptr<GtkWebView>, Error> GtkWebView::create(EngineEnvironment& environment,
                                                                     WebViewSpec params) {
  return std::unique_ptr<GtkWebView>(new GtkWebView(environment, std::move(params)));
}

GtkWebView::GtkWebView(EngineEnvironment& environment, WebViewSpec params)
    : environment_(environment),
      spec_(std::move(params)),
      content_manager_(adopt(webkit_user_content_manager_new())) {
  // The engine names no frame as the sender of a message, so the bridge lives in the top
  // frame only and a message's sender is always the top-level page.
  for (const std::string& source : spec_.startup_scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_manager_.get(), script);
    webkit_user_script_unref(script);
  }
  webkit_user_content_manager_register_script_message_handler(content_manager_.get(), kMessageHandlerName);

  auto settings = make_settings(spec_.settings);
  web_view_ = adopt(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment_.context(), "settings",
                                   settings.get(), "user-content-manager", content_manager_.get(), nullptr)));

  for (const SchemeRegistration& registration : spec_.schemes) {
    environment_.add_scheme_handler(web_view_.get(), registration.scheme, registration.handler);
  }

  connections_.emplace_back(content_manager_.get(), "script-message-received::ipc",
                            G_CALLBACK(on_script_message), this);
  if (!spec_.settings.zoom_control) {
    connections_.emplace_back(web_view_.get(), "key-press-event", G_CALLBACK(on_key_press), nullptr);
    connections_.emplace_back(web_view_.get(), "scroll-event", G_CALLBACK(on_scroll), nullptr);
  }
  if (!spec_.settings.pinch_zoom) {
    connections_.emplace_back(web_view_.get(), "event", G_CALLBACK(on_pinch), nullptr);
  }
  if (!spec_.settings.default_context_menus) {
    connections_.emplace_back(web_view_.get(), "context-menu", G_CALLBACK(on_context_menu), nullptr);
  }
}

GtkWebView::~GtkWebView() {
  connections_.clear();
  webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(), kMessageHandlerName);
  environment_.remove_web_view(web_view_.get());
}

void GtkWebView::run_script(std::string_view script) {
  webkit_web_view_evaluate_javascript(web_view_.get(), script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string GtkWebView::current_url() const {
  const char* uri = webkit_web_view_get_uri(web_view_.get());
  return uri != nullptr ? uri : "";
}

void GtkWebView::navigate(std::string_view address) {
  webkit_web_view_load_uri(web_view_.get(), std::string(address).c_str());
}

void GtkWebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  guarded("page message", [&] {
    auto& view = *static_cast<GtkWebView*>(self);
    if (!view.spec_.on_message) return;
    view.spec_.on_message(view, PageMessage{page_message_text(result), view.current_url()});
  });
}

gboolean GtkWebView::on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  return is_zoom_key(*event);
}

gboolean GtkWebView::on_scroll(GtkWidget*, GdkEventScroll* event, gpointer) {
  return is_zoom_scroll(*event);
}

gboolean GtkWebView::on_pinch(GtkWidget*, GdkEvent* event, gpointer) {
  return is_pinch(*event);
}

gboolean GtkWebView::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                     gpointer) {
  return TRUE;
}

}  // namespace novra::platform
