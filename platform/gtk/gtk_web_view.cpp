#include "platform/gtk/gtk_web_view.h"

#include <malloc.h>

#include <cstring>
#include <string>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/display_gl.h"
#include "platform/gtk/page_bridge_module/protocol.h"
#include "platform/gtk/zoom_input_guard.h"
#include "shell/bridge/names.h"
#include "shell/request_body.h"
#include "web/utf8.h"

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
  apply_compositing_policy(settings.get());
  return settings;
}

// The bridge module hands on the page's text with its length, or says it was over the cap;
// this side holds the text to the cap again, and to UTF-8, rather than trust the web process.
PageMessage read_page_message(GVariant* parameters, page_bridge::MessageKind kind,
                              const std::string& sender) {
  PageMessage message{.text = {}, .page_url = sender, .too_large = false};
  if (kind == page_bridge::MessageKind::too_large) {
    message.too_large = true;
    return message;
  }
  if (kind != page_bridge::MessageKind::text) return message;
  GVariant* bytes = g_variant_get_child_value(parameters, 2);
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_variant_get_fixed_array(bytes, &size, 1));
  if (size > shell::kMaxRequestBody) {
    message.too_large = true;
  } else if (size > 0 && !g_utf8_validate_len(text, size, nullptr)) {
    message.text = web::utf8_decode_lossy(std::string_view(text, size));
  } else if (size > 0) {
    message.text.assign(text, size);
  }
  g_variant_unref(bytes);
  return message;
}

}  // namespace

ZoomGuard zoom_guard(const WebViewSettings& settings) {
  return {.keys_and_wheel = !settings.zoom_control, .pinch = !settings.pinch_zoom};
}

std::expected<std::unique_ptr<GtkWebView>, Error> GtkWebView::create(EngineEnvironment& environment,
                                                                     WebViewSpec params) {
  return std::unique_ptr<GtkWebView>(new GtkWebView(environment, std::move(params)));
}

GtkWebView::GtkWebView(EngineEnvironment& environment, WebViewSpec params)
    : environment_(environment), spec_(std::move(params)) {
  auto settings = make_settings(spec_.settings);
  web_view_ = adopt(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment_.context(),
                                                 "settings", settings.get(), nullptr)));
  document_ = std::make_shared<DocumentState>(DocumentState{.web_view = web_view_.get(), .committed = 0});
  // Before the first load, so the web process that shows the page knows it is a bridge page.
  environment_.bridge_pages().add(web_view_.get(), spec_.startup_scripts);

  for (const SchemeRegistration& registration : spec_.schemes) {
    environment_.add_scheme_handler(web_view_.get(), registration);
  }

  connections_.emplace_back(web_view_.get(), "user-message-received", G_CALLBACK(on_page_message), this);
  connections_.emplace_back(web_view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  guard_zoom_input(widget(), zoom_guard(spec_.settings), connections_);
  if (!spec_.settings.default_context_menus) {
    connections_.emplace_back(web_view_.get(), "context-menu", G_CALLBACK(on_context_menu), nullptr);
  }
}

GtkWebView::~GtkWebView() {
  connections_.clear();
  document_.reset();
  environment_.bridge_pages().remove(web_view_.get());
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

gboolean GtkWebView::on_page_message(WebKitWebView*, WebKitUserMessage* user_message, gpointer self) {
  const char* name = webkit_user_message_get_name(user_message);
  GVariant* parameters = webkit_user_message_get_parameters(user_message);
  auto& view = *static_cast<GtkWebView*>(self);
  if (std::strcmp(name, page_bridge::kDocumentName) == 0) {
    if (parameters != nullptr &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE(page_bridge::kDocumentType))) {
      guint64 document = 0;
      g_variant_get(parameters, page_bridge::kDocumentType, &document);
      view.document_->committed = document;
    }
    return TRUE;
  }
  if (std::strcmp(name, page_bridge::kMessageName) != 0) return FALSE;
  guarded("page message", [&] {
    if (!view.spec_.on_message || parameters == nullptr ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE(page_bridge::kMessageType))) {
      return;
    }
    guint64 document = 0;
    guchar kind = 0;
    g_variant_get_child(parameters, 0, "t", &document);
    g_variant_get_child(parameters, 1, "y", &kind);
    // Only the committed document speaks for the page: a message from any other (one that a
    // window kept a channel of, or one still on its way from a page that is gone) is dropped.
    if (document == 0 || document != view.document_->committed) return;
    view.spec_.on_message(view, read_page_message(parameters, static_cast<page_bridge::MessageKind>(kind),
                                                  view.committed_url_));
  });
  return TRUE;
}

DocumentScript GtkWebView::current_document_script() {
  return [state = std::weak_ptr<DocumentState>(document_),
          document = document_->committed](std::string_view script) {
    const auto alive = state.lock();
    if (!alive || document == 0 || alive->committed != document) return;
    // The module checks the document once more where it runs: this side may not have heard yet
    // that it was replaced.
    const std::string text(script);
    webkit_web_view_send_message_to_page(
        alive->web_view,
        webkit_user_message_new(page_bridge::kReplyName,
                                g_variant_new(page_bridge::kReplyType, document, text.c_str())),
        nullptr, nullptr, nullptr);
  };
}

void GtkWebView::on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer self) {
  guarded("load change", [&] {
    // A finished load has freed the page it replaced; giving the allocator's free pages back
    // then keeps the process about 2 MiB smaller over many reloads (bench/soak measures it).
    if (event == WEBKIT_LOAD_FINISHED) malloc_trim(0);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto& view = *static_cast<GtkWebView*>(self);
    const char* uri = webkit_web_view_get_uri(web_view);
    view.committed_url_ = uri != nullptr ? uri : "";
    // The new document announces itself before its first message; until then nothing speaks
    // for this address.
    view.document_->committed = 0;
  });
}

gboolean GtkWebView::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                     gpointer) {
  return TRUE;
}

}  // namespace novra::platform
