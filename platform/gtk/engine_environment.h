#pragma once

// One web-engine context per data folder: profile storage, persistent cookies, network
// settings, and the program's URI schemes. Schemes belong to the context, not to a web view,
// so each request is routed to the handler that the requesting web view registered.

#include <webkit2/webkit2.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/page_bridge_module.h"
#include "platform/gtk/permission_prompt.h"
#include "platform/platform.h"

namespace novra::platform {

class EngineEnvironment {
 public:
  static std::expected<std::unique_ptr<EngineEnvironment>, Error> create(const EngineOptions& options);
  EngineEnvironment(const EngineEnvironment&) = delete;
  EngineEnvironment& operator=(const EngineEnvironment&) = delete;

  WebKitWebContext* context() const { return context_.get(); }

  // Routes requests for the scheme from web_view to its handler, until remove_web_view(web_view).
  // The first registration of a scheme sets whether its bodies are read and the answer for
  // requests from a web view without a handler.
  void add_scheme_handler(WebKitWebView* web_view, const SchemeRegistration& registration);
  void remove_web_view(WebKitWebView* web_view);

  // The pages that get the program's bridge, by their web views.
  BridgePages& bridge_pages() { return *bridge_pages_; }

  // The user's answers to permission prompts for pages of this profile, for this run only.
  PermissionAnswers& permission_answers() { return permission_answers_; }

 private:
  struct SchemeRoute {
    EngineEnvironment* environment;
    std::string scheme;
    bool reads_body;
    SchemeHandler orphan_handler;
  };

  explicit EngineEnvironment(GObjectRef<WebKitWebContext> context) : context_(std::move(context)) {}
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data);
  void answer(WebKitURISchemeRequest* request, const SchemeRoute& route);

  GObjectRef<WebKitWebContext> context_;
  // Behind a pointer: the context holds its address for its life.
  std::unique_ptr<BridgePages> bridge_pages_ = std::make_unique<BridgePages>();
  // Registered with the context once per scheme; the context keeps the pointer for its life.
  std::map<std::string, std::unique_ptr<SchemeRoute>> routes_;
  std::map<std::pair<WebKitWebView*, std::string>, SchemeHandler> handlers_;
  PermissionAnswers permission_answers_;
};

// The environments of one process, one per data folder; the first options for a folder win.
class EngineEnvironments {
 public:
  std::expected<std::reference_wrapper<EngineEnvironment>, Error> for_options(const EngineOptions& options);

 private:
  std::map<std::filesystem::path, std::unique_ptr<EngineEnvironment>> by_data_folder_;
};

}  // namespace novra::platform
