// Loaded by the engine into each of its web processes. It gives the program's page bridge to
// the pages the program names, and to nothing else: the engine runs a window that a page
// opens in its opener's process, with its opener's user scripts and message handlers, so those
// cannot keep a popup from the bridge. Here each page is told apart by its identifier.
//
// A page that the program names gets, in every frame, the message channel the bridge posts
// to (`window.webkit.messageHandlers.<handler>.postMessage`), and in its top frame the bridge's
// start-up scripts, both before any of the page's own scripts run. A channel speaks for the
// main-frame document it was made in and falls silent when that document is replaced, even in
// the hands of another window that kept it; a message goes to the program's web view of that
// page only, and a reply runs only in the document it was meant for.
#include <sys/random.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/page_bridge_module/protocol.h"
#include "shell/bridge/names.h"
#include "shell/request_body.h"

namespace {

namespace protocol = novra::platform::page_bridge;

template <typename T>
struct Unref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref<T>>;

struct BridgePage {
  std::vector<std::string> startup_scripts;
  std::uint64_t document = 0;      // the main frame's current document; 0 before the first
  Owned<JSCContext> main_context;  // that document's, where replies run
};

struct BridgePages {
  WebKitWebExtension* extension = nullptr;
  std::map<std::uint64_t, BridgePage> pages;  // by page identifier
  std::uint64_t next_document = 0;
};

// Lives as long as the web process.
BridgePages* bridge_pages = nullptr;

// What a channel was made for: a page, and the document its main frame showed then.
struct ChannelOwner {
  std::uint64_t page;
  std::uint64_t document;
};

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// Document identifiers differ between web processes too (a page may move to another
// process), so each process counts on from a random start.
std::uint64_t new_document() {
  if (bridge_pages->next_document == 0) {
    std::uint64_t start = 0;
    if (getrandom(&start, sizeof start, 0) != sizeof start) start = g_get_monotonic_time();
    bridge_pages->next_document = start;
  }
  std::uint64_t document = bridge_pages->next_document++;
  if (document == 0) document = bridge_pages->next_document++;
  return document;
}

BridgePage* current_page(const ChannelOwner& owner) {
  const auto page = bridge_pages->pages.find(owner.page);
  if (page == bridge_pages->pages.end() || page->second.document != owner.document) return nullptr;
  return &page->second;
}

// The bridge posts JSON text, handed over here with its length in UTF-16 units and with lone
// surrogates already made U+FFFD, so its UTF-8 form is whole. A text over the cap goes as "too
// large" without being copied; anything else goes as "not text".
void post_to_program(JSCValue* length, JSCValue* message, gpointer owner_data) {
  try {
    const auto& owner = *static_cast<ChannelOwner*>(owner_data);
    // A channel whose document is gone speaks for nobody.
    if (current_page(owner) == nullptr) return;
    WebKitWebPage* page = webkit_web_extension_get_page(bridge_pages->extension, owner.page);
    if (page == nullptr) return;
    auto kind = protocol::MessageKind::not_text;
    std::unique_ptr<GBytes, BytesUnref> text(g_bytes_new_static("", 0));
    const double units = jsc_value_is_number(length) ? jsc_value_to_double(length) : -1;
    if (units > 0 && novra::shell::message_length_over_cap(static_cast<std::size_t>(units))) {
      kind = protocol::MessageKind::too_large;
    } else if (units >= 0 && jsc_value_is_string(message)) {
      if (std::unique_ptr<GBytes, BytesUnref> bytes(jsc_value_to_string_as_bytes(message)); bytes) {
        kind = g_bytes_get_size(bytes.get()) > novra::shell::kMaxRequestBody
                   ? protocol::MessageKind::too_large
                   : protocol::MessageKind::text;
        if (kind == protocol::MessageKind::text) text = std::move(bytes);
      }
    }
    GVariant* bytes = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, text.get(), TRUE);
    webkit_web_page_send_message_to_view(
        page,
        webkit_user_message_new(protocol::kMessageName,
                                g_variant_new("(ty@ay)", owner.document, static_cast<guchar>(kind), bytes)),
        nullptr, nullptr, nullptr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: a page message was dropped: %s\n", error.what());
  }
}

void announce_document(WebKitWebPage* page, std::uint64_t document) {
  webkit_web_page_send_message_to_view(
      page,
      webkit_user_message_new(protocol::kDocumentName, g_variant_new(protocol::kDocumentType, document)),
      nullptr, nullptr, nullptr);
}

// A document that the engine shows again from its back-forward cache is the page's once more;
// its window object was not cleared, so it says so itself, from the engine's own pageshow event.
void on_document_shown_again(gpointer owner_data) {
  try {
    const auto& owner = *static_cast<ChannelOwner*>(owner_data);
    const auto page = bridge_pages->pages.find(owner.page);
    WebKitWebPage* web_page = webkit_web_extension_get_page(bridge_pages->extension, owner.page);
    JSCContext* context = jsc_context_get_current();
    if (page == bridge_pages->pages.end() || web_page == nullptr || context == nullptr) return;
    page->second.document = owner.document;
    page->second.main_context.reset(JSC_CONTEXT(g_object_ref(context)));
    announce_document(web_page, owner.document);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: a document shown again was not announced: %s\n", error.what());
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

JSCValue* owned_function(JSCContext* context, GCallback callback, const ChannelOwner& owner,
                         guint parameters) {
  return jsc_value_new_function(
      context, nullptr, callback, new ChannelOwner(owner),
      [](gpointer owner_data) { delete static_cast<ChannelOwner*>(owner_data); }, G_TYPE_NONE, parameters,
      JSC_TYPE_VALUE, JSC_TYPE_VALUE);
}

// main_frame: the channel also listens for its document being shown again.
void install_channel(JSCContext* context, const ChannelOwner& owner, bool main_frame) {
  // The engine's own `webkit` object only exists where a message handler is registered with it,
  // and none is; this one holds the handler and nothing else, and cannot be replaced. The
  // string functions are taken now, before any of the page's scripts could replace them.
  const std::string install =
      "(post, shownAgain) => { const wellFormed = "
      "Function.prototype.call.bind(String.prototype.toWellFormed);"
      " const cap = " +
      std::to_string(novra::shell::kMaxRequestBody) +
      ";"
      " const handler = Object.freeze({postMessage: (message) => typeof message !== 'string' ? post(-1, null)"
      " : post(message.length, message.length > cap ? null : wellFormed(message))});"
      " Object.defineProperty(window, 'webkit', {value: Object.freeze({messageHandlers: Object.freeze({'" +
      std::string(novra::shell::kBridgeMessageHandler) +
      "': handler})})});"
      " if (shownAgain) window.addEventListener('pageshow',"
      " (event) => { if (event.isTrusted && event.persisted) shownAgain(); }, true); }";
  Owned<JSCValue> installer(jsc_context_evaluate(context, install.c_str(), -1));
  report_exception(context, "installing the message channel");
  if (!installer || !jsc_value_is_function(installer.get())) return;
  Owned<JSCValue> post(owned_function(context, G_CALLBACK(post_to_program), owner, 2));
  Owned<JSCValue> shown_again(main_frame
                                  ? owned_function(context, G_CALLBACK(on_document_shown_again), owner, 0)
                                  : jsc_value_new_null(context));
  Owned<JSCValue> done(jsc_value_function_call(installer.get(), JSC_TYPE_VALUE, post.get(), JSC_TYPE_VALUE,
                                               shown_again.get(), G_TYPE_NONE));
  report_exception(context, "installing the message channel");
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  try {
    const std::uint64_t identifier = webkit_web_page_get_id(page);
    const auto found = bridge_pages->pages.find(identifier);
    if (found == bridge_pages->pages.end()) return;
    BridgePage& bridge_page = found->second;
    const bool main_frame = webkit_frame_is_main_frame(frame);
    if (main_frame) {
      bridge_page.document = new_document();
      announce_document(page, bridge_page.document);
    }
    // A frame's channel belongs to the main-frame document it is part of.
    if (bridge_page.document == 0) return;
    Owned<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
    install_channel(context.get(), ChannelOwner{.page = identifier, .document = bridge_page.document},
                    main_frame);
    // The program credits a message from any frame to the top-level page, so the bridge
    // lives in the top frame only.
    if (!main_frame) return;
    bridge_page.main_context.reset(JSC_CONTEXT(g_object_ref(context.get())));
    for (const std::string& source : bridge_page.startup_scripts) {
      Owned<JSCValue> result(
          jsc_context_evaluate(context.get(), source.c_str(), static_cast<gssize>(source.size())));
      report_exception(context.get(), "a start-up script");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: the page bridge was not set up: %s\n", error.what());
  }
}

// A reply runs in the main frame only while the document it answers is still there.
gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::kReplyName) != 0) return FALSE;
  try {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::kReplyType))) {
      return TRUE;
    }
    guint64 document = 0;
    const char* script = nullptr;
    g_variant_get(parameters, "(t&s)", &document, &script);
    BridgePage* bridge_page =
        current_page(ChannelOwner{.page = webkit_web_page_get_id(page), .document = document});
    if (bridge_page == nullptr || !bridge_page->main_context) return TRUE;
    JSCContext* context = bridge_page->main_context.get();
    Owned<JSCValue> result(jsc_context_evaluate(context, script, -1));
    // What the page's own callbacks throw is the page's affair.
    jsc_context_clear_exception(context);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: a reply was dropped: %s\n", error.what());
  }
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  if (!bridge_pages->pages.contains(webkit_web_page_get_id(page))) return;
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  auto* variant = const_cast<GVariant*>(data);
  if (variant == nullptr || !g_variant_is_of_type(variant, G_VARIANT_TYPE(protocol::kInitialisationType))) {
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
    while (g_variant_iter_next(&page_list, protocol::kPageType, &identifier, &script_list)) {
      auto& scripts = pages->pages[identifier].startup_scripts;
      gchar* script = nullptr;
      while (g_variant_iter_next(script_list, "s", &script)) {
        scripts.emplace_back(script);
        g_free(script);
      }
      g_variant_iter_free(script_list);
    }
    bridge_pages = pages.release();
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "novra-wallet: the page bridge was not set up: %s\n", error.what());
  }
}
