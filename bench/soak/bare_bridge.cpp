// The baseline for the bridge soak: the engine alone, answering the soak page the way the
// wallet program answers it. It injects the program's page scripts (so the page sends the very
// same requests and messages), answers every bridge request with the bytes of the program's
// refusal and every bridge message with the program's refusal script, and keeps nothing per
// call. What it grows by over the soak is the engine's own growth.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "context/command_groups.h"
#include "main_window_record.h"
#include "platform/gtk/page_bridge_names.h"
#include "shell/bridge/call.h"
#include "shell/bridge/message.h"
#include "shell/bridge/names.h"
#include "shell/bridge/page_scripts.h"
#include "shell/bridge/request.h"
#include "shell/bridge/script.h"

namespace {

using novra::shell::HttpResponse;
using novra::shell::Reply;

constexpr const char* kSoakPage = novra::main_window_record::kAddress;
// The refusal of the command the soak page calls, which no page is granted.
constexpr const char* kRefusal = "Command greet not allowed by ACL";

void answer_request(WebKitURISchemeRequest* request, gpointer) {
  // Read the body as the program does, so the engine sees the same use of its stream.
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    char chunk[16384];
    while (g_input_stream_read(body, chunk, sizeof chunk, nullptr, nullptr) > 0) {
    }
    g_object_unref(body);
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const HttpResponse response = g_strcmp0(method, "OPTIONS") == 0
                                    ? novra::shell::bridge_options_response()
                                    : novra::shell::bridge_reply_response(Reply::failure_text(kRefusal));

  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(answer, response.status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(answer, value.c_str());
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
}

// A message is the JSON text of one call; its "error" member names the callback the refusal runs.
void answer_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer web_view) {
  JSCValue* text = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(text)) return;
  char* json = jsc_value_to_string(text);
  JSCValue* call = jsc_value_new_from_json(jsc_value_get_context(text), json);
  g_free(json);
  if (call == nullptr || !jsc_value_is_object(call)) {
    if (call != nullptr) g_object_unref(call);
    return;
  }
  JSCValue* error = jsc_value_object_get_property(call, "error");
  const auto error_callback = static_cast<std::uint32_t>(jsc_value_to_int32(error));
  g_object_unref(error);
  g_object_unref(call);
  const std::string script = novra::shell::reply_script(Reply::failure_text(kRefusal), 0, error_callback);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace

int main() {
  gtk_init(nullptr, nullptr);

  const std::string bridge_script = novra::shell::render_bridge_script({
      .os_name = novra::platform::kGtkOsName,
      .channel_fetch_command = novra::context::kChannelFetchCommand,
      .invoke_key = "soak-baseline",
      .process_message_function = novra::platform::kGtkMessagePostFunction,
  });
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const std::string& source : novra::shell::page_scripts(
           {.bridge_script = bridge_script, .window_label = "main", .webview_label = "main"})) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  const std::string handler(novra::shell::kBridgeMessageHandler);
  webkit_user_content_manager_register_script_message_handler(content, handler.c_str());

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, std::string(novra::shell::kBridgeScheme).c_str(),
                                         answer_request, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare bridge");
  gtk_window_set_default_size(GTK_WINDOW(window), novra::main_window_record::kWidth,
                              novra::main_window_record::kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* web_view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  // The program draws without the compositor; so does the baseline.
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(web_view)),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  const std::string message_signal = "script-message-received::" + handler;
  g_signal_connect(content, message_signal.c_str(), G_CALLBACK(answer_message), web_view);
  g_object_unref(content);  // the web view holds it
  gtk_container_add(GTK_CONTAINER(window), web_view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), kSoakPage);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
