// Loaded by the engine into each of its web processes. It gives the program's page bridge to
// the pages the program names, and to nothing else: the engine runs a window that a page
// opens in its opener's process, with its opener's user scripts and message handlers, so those
// cannot keep a popup from the bridge. Here each page is told apart by its identifier.
//
// A page that the program names gets, in every frame, the message channel the bridge posts
// to (`window.webkit.messageHandlers.<handler>.postMessage`), and in its top frame the bridge's
// start-up scripts, both before any of the page's own scripts run. A message goes to the
// program's web view of that page only.
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/page_bridge_module/protocol.h"
#include "shell/bridge/names.h"
#include "shell/request_body.h"

namespace {

using novra::platform::page_bridge::kInitialisationType;
using novra::platform::page_bridge::kMessageName;
using novra::platform::page_bridge::kMessageType;
using novra::platform::page_bridge::kPageType;

struct BridgePages {
  WebKitWebExtension* extension = nullptr;
  std::map<std::uint64_t, std::vector<std::string>> startup_scripts;  // by page identifier
};

// Lives as long as the web process.
BridgePages* bridge_pages = nullptr;

template <typename T>
struct Unref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref<T>>;

// A string's length in UTF-16 units, read without copying it; negative when unknown.
double utf16_length(JSCValue* text) {
  Owned<JSCValue> length_of(jsc_context_evaluate(jsc_value_get_context(text), "(text) => text.length", -1));
  if (!length_of || !jsc_value_is_function(length_of.get())) return -1;
  Owned<JSCValue> length(jsc_value_function_call(length_of.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
  return length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : -1;
}

// The bridge posts JSON text. Anything else goes on empty, which the program reports as
// unreadable; a text over the cap goes as "too large" without being copied.
void post_to_program(JSCValue* message, gpointer page_identifier) {
  try {
    const auto identifier = *static_cast<std::uint64_t*>(page_identifier);
    WebKitWebPage* page = webkit_web_extension_get_page(bridge_pages->extension, identifier);
    if (page == nullptr) return;
    bool too_large = false;
    std::string text;
    if (jsc_value_is_string(message)) {
      if (const double length = utf16_length(message);
          length > 0 && novra::shell::message_length_over_cap(static_cast<std::size_t>(length))) {
        too_large = true;
      } else if (char* copied = jsc_value_to_string(message); copied != nullptr) {
        if (std::strlen(copied) > novra::shell::kMaxRequestBody) {
          too_large = true;
        } else if (g_utf8_validate(copied, -1, nullptr)) {
          text = copied;
        } else {
          // A message's text must be UTF-8; a lone surrogate becomes U+FFFD.
          char* valid = g_utf8_make_valid(copied, -1);
          text = valid;
          g_free(valid);
        }
        g_free(copied);
      }
    }
    webkit_web_page_send_message_to_view(
        page, webkit_user_message_new(kMessageName, g_variant_new(kMessageType, too_large, text.c_str())),
        nullptr, nullptr, nullptr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: a page message was dropped: %s\n", error.what());
  }
}

// Reports a script that threw; the page goes on without what it would have set up.
void report_exception(JSCContext* context, const char* what) {
  if (JSCException* exception = jsc_context_get_exception(context); exception != nullptr) {
    char* report = jsc_exception_report(exception);
    std::fprintf(stderr, "novra-wallet: %s failed: %s\n", what, report);
    g_free(report);
    jsc_context_clear_exception(context);
  }
}

void install_channel(JSCContext* context, std::uint64_t page_identifier) {
  // The engine's own `webkit` object only exists where a message handler is registered with it,
  // and none is; this one holds the handler and nothing else, and cannot be replaced.
  const std::string install =
      "(post) => { const handler = Object.freeze({postMessage: (message) => post(message)});"
      " Object.defineProperty(window, 'webkit', {value: Object.freeze({messageHandlers: Object.freeze({'" +
      std::string(novra::shell::kBridgeMessageHandler) + "': handler})})}); }";
  Owned<JSCValue> installer(jsc_context_evaluate(context, install.c_str(), -1));
  report_exception(context, "installing the message channel");
  if (!installer || !jsc_value_is_function(installer.get())) return;
  Owned<JSCValue> post(jsc_value_new_function(
      context, nullptr, G_CALLBACK(post_to_program), new std::uint64_t(page_identifier),
      [](gpointer identifier) { delete static_cast<std::uint64_t*>(identifier); }, G_TYPE_NONE, 1,
      JSC_TYPE_VALUE));
  Owned<JSCValue> done(jsc_value_function_call(installer.get(), JSC_TYPE_VALUE, post.get(), G_TYPE_NONE));
  report_exception(context, "installing the message channel");
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  try {
    const auto scripts = bridge_pages->startup_scripts.find(webkit_web_page_get_id(page));
    if (scripts == bridge_pages->startup_scripts.end()) return;
    Owned<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
    install_channel(context.get(), scripts->first);
    // The program credits a message from any frame to the top-level page, so the bridge
    // lives in the top frame only.
    if (!webkit_frame_is_main_frame(frame)) return;
    for (const std::string& source : scripts->second) {
      Owned<JSCValue> result(
          jsc_context_evaluate(context.get(), source.c_str(), static_cast<gssize>(source.size())));
      report_exception(context.get(), "a start-up script");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: the page bridge was not set up: %s\n", error.what());
  }
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  auto* variant = const_cast<GVariant*>(data);
  if (variant == nullptr || !g_variant_is_of_type(variant, G_VARIANT_TYPE(kInitialisationType))) {
    std::fprintf(stderr, "novra-wallet: the web process got no page bridge set-up\n");
    return;
  }
  try {
    auto pages = std::make_unique<BridgePages>();
    pages->extension = extension;
    GVariantIter page_list;
    g_variant_iter_init(&page_list, variant);
    guint64 identifier = 0;
    GVariantIter* script_list = nullptr;
    while (g_variant_iter_next(&page_list, kPageType, &identifier, &script_list)) {
      auto& scripts = pages->startup_scripts[identifier];
      gchar* script = nullptr;
      while (g_variant_iter_next(script_list, "s", &script)) {
        scripts.emplace_back(script);
        g_free(script);
      }
      g_variant_iter_free(script_list);
    }
    bridge_pages = pages.release();
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: the page bridge was not set up: %s\n", error.what());
  }
}
