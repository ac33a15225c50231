#include "platform/gtk/engine_environment.h"

#include <system_error>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/download_job.h"
#include "platform/gtk/scheme_exchange.h"

namespace novra::platform {

std::expected<std::unique_ptr<EngineEnvironment>, Error> EngineEnvironment::create(
    const EngineOptions& options) {
  const std::filesystem::path cache_folder = options.data_folder / "cache";
  std::error_code error;
  // An existing folder is not an error here. Creating "cache" also creates its parent, the data
  // folder, which the cookie file below needs.
  std::filesystem::create_directories(cache_folder, error);
  if (error) {
    return std::unexpected(Error{"cannot create " + cache_folder.string() + ": " + error.message()});
  }

  auto data_manager =
      adopt(webkit_website_data_manager_new("base-data-directory", options.data_folder.c_str(),
                                            "base-cache-directory", cache_folder.c_str(), nullptr));
  // The null host list means that no host bypasses the proxy. The manager keeps its own copy of
  // the settings, so they are freed at once.
  if (options.proxy_url) {
    WebKitNetworkProxySettings* proxy =
        webkit_network_proxy_settings_new(options.proxy_url->c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data_manager.get(),
                                                           WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
  }
  auto module_folder = page_bridge_module_folder();
  if (!module_folder) return std::unexpected(module_folder.error());
  auto context = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));

  // Without a storage file the engine keeps cookies in memory only and a restart logs the
  // user out of the wallet.
  const std::filesystem::path cookie_file = options.data_folder / "cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                               cookie_file.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  DownloadJob::attach_to_downloads_of(context.get());

  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<EngineEnvironment> environment(new EngineEnvironment(std::move(context)));
  environment->bridge_pages_->attach(environment->context(), *module_folder);
  return environment;
}

void EngineEnvironment::add_scheme_handler(WebKitWebView* web_view, const SchemeRegistration& registration) {
  const std::string& scheme = registration.scheme;
  // The engine takes a scheme once per context. If two views register the same scheme, there is
  // one route but two entries in handlers_.
  if (!routes_.contains(scheme)) {
    auto route = std::make_unique<SchemeRoute>(
        SchemeRoute{this, scheme, registration.reads_body, registration.orphan_handler});
    // Deliberately neither local nor display-isolated: either would stop pages of the wallet
    // service from reaching the scheme at all.
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(),
                                           &EngineEnvironment::on_scheme_request, route.get(), nullptr);
    // Moving the unique_ptr leaves the route at its address, so the pointer just given to the
    // context stays valid.
    routes_.emplace(scheme, std::move(route));
  }
  handlers_.insert_or_assign({web_view, scheme}, registration.handler);
}

void EngineEnvironment::remove_web_view(WebKitWebView* web_view) {
  // Drops the view's handlers for every scheme. The routes stay, because the context still points
  // to them, and late requests go to the orphan handler.
  std::erase_if(handlers_, [web_view](const auto& entry) { return entry.first.first == web_view; });
}

void EngineEnvironment::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  guarded("scheme request", [&] {
    auto* route = static_cast<SchemeRoute*>(data);
    route->environment->answer(request, *route);
  });
}

void EngineEnvironment::answer(WebKitURISchemeRequest* request, const SchemeRoute& route) {
  // A copy: the handler may close the web view and so drop its own entry.
  SchemeHandler handle;
  if (const auto handler = handlers_.find({webkit_uri_scheme_request_get_web_view(request), route.scheme});
      handler != handlers_.end()) {
    handle = handler->second;
  } else {
    handle = route.orphan_handler;
  }
  // Calling an empty std::function would throw, so the request is failed instead and the page gets
  // an error.
  if (!handle) {
    fail_scheme_request(request, Error{"no handler for this web view"});
    return;
  }
  const shell::HttpResponse response = handle(read_scheme_request(request, route.reads_body));
  // Left unfinished, the engine keeps the page's fetch pending: no answer, no error, and so
  // no switch of the page to the message channel.
  if (response.no_reply) return;
  answer_scheme_request(request, response);
}

std::expected<std::reference_wrapper<EngineEnvironment>, Error> EngineEnvironments::for_options(
    const EngineOptions& options) {
  // Normalizing works on the text alone, so "/a/./b" and "/a/b" share an environment, while
  // symbolic links are not resolved.
  const std::filesystem::path key = options.data_folder.lexically_normal();
  if (auto found = by_data_folder_.find(key); found != by_data_folder_.end()) return std::ref(*found->second);
  // A failure is not stored, so the next call for the folder tries again.
  auto created = EngineEnvironment::create(options);
  if (!created) return std::unexpected(created.error());
  // The map owns the environment through a pointer, so the returned reference survives later
  // insertions.
  return std::ref(*by_data_folder_.emplace(key, std::move(*created)).first->second);
}

}  // namespace novra::platform
