#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/engine_environment.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"
#include "platform/gtk/zoom_input_guard.h"
#include "platform/platform.h"

namespace novra::platform {

// The zoom input the settings leave to the page window's guard.
ZoomGuard zoom_guard(const WebViewSettings& settings);

class GtkWebView final : public WebView {
 public:
  static std::expected<std::unique_ptr<GtkWebView>, Error> create(EngineEnvironment& environment,
                                                                  WebViewSpec params);
  ~GtkWebView() override;

  void run_script(std::string_view script) override;
  DocumentScript current_document_script() override;
  std::string current_url() const override;
  void navigate(std::string_view address) override;

  GtkWidget* widget() const { return GTK_WIDGET(web_view_.get()); }

 private:
  GtkWebView(EngineEnvironment& environment, WebViewSpec params);

  static gboolean on_page_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  gpointer);

  // The main-frame document that speaks for the page: announced by the bridge module, forgotten
  // when the next load commits. Replies hold it weakly, so they know when the view is gone.
  struct DocumentState {
    WebKitWebView* web_view;
    std::uint64_t committed;  // 0: none
  };

  EngineEnvironment& environment_;
  WebViewSpec spec_;
  GObjectRef<WebKitWebView> web_view_;
  // The address of the last committed top-level load: the sender of page messages.
  std::string committed_url_;
  std::shared_ptr<DocumentState> document_;
  // Declared after the objects they are connected to, so they are disconnected first.
  std::vector<SignalConnection> connections_;
};

}  // namespace novra::platform
