#include "platform/gtk/gtk_web_view.h"

#include <malloc.h>

#include <cstring>
#include <string>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/zoom_input_guard.h"
#include "shell/bridge/names.h"
#include "shell/request_body.h"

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

// A string's length in UTF-16 units, read without copying it; negative when unknown.
double utf16_length(JSCValue* value) {
  auto length_of = adopt(jsc_context_evaluate(jsc_value_get_context(value), "(text) => text.length", -1));
  if (!length_of || !jsc_value_is_function(length_of.get())) return -1;
  auto length = adopt(jsc_value_function_call(length_of.get(), JSC_TYPE_VALUE, value, G_TYPE_NONE));
  return length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : -1;
}

// The bridge posts JSON text. Anything else is handed on empty, which the bridge reports as
// unreadable; a text longer than the cap is not copied at all.
void read_page_message(WebKitJavascriptResult* result, PageMessage& message) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  if (const double length = utf16_length(value);
      length > 0 && shell::message_length_over_cap(static_cast<std::size_t>(length))) {
    message.too_large = true;
    return;
  }
  char* text = jsc_value_to_string(value);
  if (text == nullptr) return;
  const std::size_t size = std::strlen(text);
  if (size > shell::kMaxRequestBody) {
    message.too_large = true;
  } else {
    message.text.assign(text, size);
  }
  g_free(text);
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
  webkit_user_content_manager_register_script_message_handler(content_manager_.get(),
                                                              shell::kBridgeMessageHandler.data());

  auto settings = make_settings(spec_.settings);
  web_view_ = adopt(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment_.context(), "settings",
                                   settings.get(), "user-content-manager", content_manager_.get(), nullptr)));

  for (const SchemeRegistration& registration : spec_.schemes) {
    environment_.add_scheme_handler(web_view_.get(), registration);
  }

  const std::string message_signal = "script-message-received::" + std::string(shell::kBridgeMessageHandler);
  connections_.emplace_back(content_manager_.get(), message_signal.c_str(), G_CALLBACK(on_script_message),
                            this);
  connections_.emplace_back(web_view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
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
  webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(),
                                                                shell::kBridgeMessageHandler.data());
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
    PageMessage message{.text = {}, .page_url = view.committed_url_, .too_large = false};
    read_page_message(result, message);
    view.spec_.on_message(view, message);
  });
}

void GtkWebView::on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer self) {
  guarded("load change", [&] {
    // A finished load has freed the page it replaced; giving the allocator's free pages back
    // then keeps the process about 2 MiB smaller over many reloads (bench/soak measures it).
    if (event == WEBKIT_LOAD_FINISHED) malloc_trim(0);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* uri = webkit_web_view_get_uri(web_view);
    static_cast<GtkWebView*>(self)->committed_url_ = uri != nullptr ? uri : "";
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
