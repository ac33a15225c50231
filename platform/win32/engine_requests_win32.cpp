#include "platform/win32/engine_requests_win32.h"

#include <utility>

#include "platform/win32/engine_exchange_win32.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/win32/webview2/request_routes.h"
#include "platform/windows/text_windows.h"
#include "process/fatal_stop.h"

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

std::expected<std::vector<std::wstring>, Error> EngineRequests::add(SchemeRegistration registration) {
  std::vector<std::wstring> filters;
  for (const std::string& filter : scheme_request_filters(registration.scheme)) {
    auto wide = to_wide(filter);
    if (!wide) return std::unexpected(Error{"a scheme name is not UTF-8"});
    filters.push_back(std::move(*wide));
  }
  routes_.push_back({.name = std::move(registration.scheme),
                     .handler = std::move(registration.handler),
                     .reads_body = registration.reads_body,
                     .orphan_handler = std::move(registration.orphan_handler)});
  return filters;
}

void EngineRequests::page_gone() {
  settle_held();
}

void EngineRequests::web_view_gone() {
  web_view_gone_ = true;
  settle_held();
}

void EngineRequests::settle_held() {
  // Taken first: settling may let the engine call in here again.
  std::vector<Held> held = std::exchange(held_, {});
  for (Held& request : held) {
    // Without an answer the request would go on to the network: one that cannot be answered
    // is left to the engine, which drops it with its page.
    if (put_response(*request.args.get(), request.settlement)) request.deferral->Complete();
  }
}

const EngineRequests::Route* EngineRequests::route_for(std::string_view address) const {
  for (const Route& route : routes_)
    if (is_scheme_request(address, route.name)) return &route;
  return nullptr;
}

bool EngineRequests::put_response(ICoreWebView2WebResourceRequestedEventArgs& args,
                                  const shell::HttpResponse& response) {
  auto engine_response = make_engine_response(*environment_.get(), response);
  return engine_response && SUCCEEDED(args.put_Response(engine_response->get()));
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
    response.no_reply = false;
    ComRef<ICoreWebView2Deferral> deferral;
    if (!web_view_gone_ && held_.size() < kMaxHeldRequests && SUCCEEDED(args.GetDeferral(deferral.out())) &&
        deferral) {
      held_.push_back({ComRef<ICoreWebView2WebResourceRequestedEventArgs>::retain(&args), std::move(deferral),
                       std::move(response)});
      return;
    }
  }
  auto engine_response = make_engine_response(*environment_.get(), response);
  if (!engine_response) fatal_stop("answering an intercepted request: " + engine_response.error().message);
  if (const HRESULT result = args.put_Response(engine_response->get()); FAILED(result))
    fatal_stop(hresult_error("answering an intercepted request", result).message);
}

}  // namespace novra::platform::win32
