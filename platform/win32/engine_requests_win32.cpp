#include "platform/win32/engine_requests_win32.h"

#include <utility>

#include "platform/win32/engine_exchange_win32.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/windows/text_windows.h"
#include "process/fatal_stop.h"
#include "shell/bridge/names.h"

namespace novra::platform::win32 {
namespace {

using namespace webview2;

shell::HttpResponse plain_failure(std::string_view reason) {
  shell::HttpResponse response;
  response.status = 500;
  response.headers = {{"Content-Type", "text/plain"}};
  response.body.assign(reason.begin(), reason.end());
  return response;
}

}  // namespace

EngineRequests::EngineRequests(ComRef<ICoreWebView2Environment> environment)
    : environment_(std::move(environment)) {}

std::expected<std::wstring, Error> EngineRequests::add(SchemeRegistration registration) {
  // The own origin catches every host that begins with its word and a full stop.
  const bool own_origin = registration.scheme == shell::kOwnSchemeWord;
  std::string prefix = "http://" + registration.scheme + (own_origin ? "." : ".localhost/");
  auto filter = to_wide(prefix + "*");
  if (!filter) return std::unexpected(Error{"a scheme name is not UTF-8"});
  routes_.push_back({.prefix = std::move(prefix),
                     .handler = std::move(registration.handler),
                     .reads_body = registration.reads_body,
                     .orphan_handler = std::move(registration.orphan_handler)});
  return std::move(*filter);
}

void EngineRequests::web_view_gone() {
  web_view_gone_ = true;
  held_requests_.clear();
}

const EngineRequests::Route* EngineRequests::route_for(std::string_view address) const {
  for (const Route& route : routes_)
    if (address.starts_with(route.prefix)) return &route;
  return nullptr;
}

void EngineRequests::answer(ICoreWebView2WebResourceRequestedEventArgs& args) {
  shell::HttpResponse response;
  ComRef<ICoreWebView2WebResourceRequest> engine_request;
  std::expected<shell::HttpRequest, Error> request =
      std::unexpected(Error{"the intercepted request cannot be read"});
  if (SUCCEEDED(args.get_Request(engine_request.out())) && engine_request)
    request = read_engine_request(*engine_request.get());
  const Route* route = request ? route_for(request->url) : nullptr;
  // A copy: the handler may close the web view, which changes what a later request gets.
  SchemeHandler handle;
  if (route != nullptr) handle = web_view_gone_ || !route->handler ? route->orphan_handler : route->handler;
  if (handle) {
    if (route->reads_body) read_engine_request_body(*engine_request.get(), *request);
    response = handle(std::move(*request));
  } else {
    // Left unanswered, the request would go out to the network (the engine has no failure to
    // give it instead): a bare 500 keeps it in.
    response = plain_failure(request ? "no handler for " + request->url : request.error().message);
  }

  if (response.no_reply) {
    ComRef<ICoreWebView2Deferral> deferral;
    if (SUCCEEDED(args.GetDeferral(deferral.out())) && deferral)
      held_requests_.push_back(std::move(deferral));
    return;
  }
  auto engine_response = make_engine_response(*environment_.get(), response);
  if (!engine_response) fatal_stop("answering an intercepted request: " + engine_response.error().message);
  if (const HRESULT result = args.put_Response(engine_response->get()); FAILED(result))
    fatal_stop(hresult_error("answering an intercepted request", result).message);
}

}  // namespace novra::platform::win32
