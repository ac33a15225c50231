// The scenario the first web view replays once the program has navigated it: one step per
// timer tick, each raising what the engine would raise (a request, a message, a new window, a
// navigation, a failed process, a move of the focus or the window, a close) and writing what
// the program made of it into the step's record.
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "tests/win32/standin/focus.h"
#include "tests/win32/standin/memory.h"
#include "tests/win32/standin/navigation_starting.h"
#include "tests/win32/standin/page_events.h"
#include "tests/win32/standin/requests.h"
#include "tests/win32/standin/web_view.h"

namespace standin {
namespace {

std::string invoke_key() {
  static constexpr std::string_view marker = "const invokeKey = ";
  for (const auto& script : web_view_record(0)["scripts"]) {
    const std::string text = script.get<std::string>();
    const auto at = text.find(marker);
    if (at == std::string::npos) continue;
    const auto start = at + marker.size();
    return json::parse(text.substr(start, text.find(';', start) - start)).get<std::string>();
  }
  return {};
}

std::string with_key(std::string text) {
  static constexpr std::string_view placeholder = "{invoke_key}";
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
    text.replace(at, placeholder.size(), invoke_key());
  return text;
}

// The scenario names the characters a page can post but a JSON file cannot hold as text:
// U+0000 and a lone surrogate.
std::wstring page_text(std::wstring text) {
  static const std::pair<std::wstring_view, wchar_t> names[] = {{L"{nul}", L'\0'},
                                                                {L"{lone_surrogate}", wchar_t{0xDC00}}};
  for (const auto& [name, unit] : names)
    for (auto at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1))
      text.replace(at, name.size(), 1, unit);
  return text;
}

}  // namespace

void WebView::deliver_request(const json& request, std::size_t index,
                              const ComRef<ICoreWebView2WebResourceRequestedEventHandler>& handler,
                              bool bulk) {
  json scratch;
  json& record = bulk ? scratch : step_record(index);
  HeaderList headers;
  for (const auto& header : request.value("headers", json::array()))
    headers.emplace_back(header[0].get<std::string>(), with_key(header[1].get<std::string>()));
  BodyScript body{.text = request.value("body", ""),
                  .size = request.value("body_bytes", std::size_t{0}),
                  .fails_after = std::nullopt};
  if (request.contains("body_fails_after")) body.fails_after = request["body_fails_after"].get<std::size_t>();
  auto made = make<Request>(request.value("method", "GET"), request["uri"].get<std::string>(),
                            std::move(headers), std::move(body), index);
  record["deferred"] = false;
  record["completed"] = false;
  record["content_opened"] = false;
  record["body_bytes_read"] = 0;
  auto args = make<RequestedArgs>(ComRef<ICoreWebView2WebResourceRequest>::retain(made.get()), index, bulk);
  // Held for the call, as the engine holds a handler it is calling.
  auto held = handler;
  if (!held) return;
  if (bulk) {
    held->Invoke(this, args.get());
  } else {
    record["peak_growth"] = peak_growth([&] { held->Invoke(this, args.get()); });
  }
}

// Many requests the program leaves unanswered: what it holds stays bounded.
void WebView::deliver_many(const json& step, std::size_t index) {
  json& record = step_record(index);
  const std::size_t count = step["count"].get<std::size_t>();
  const long alive_before = deferrals.alive_requests;
  const SIZE_T bytes_before = resident(false);
  for (std::size_t sent = 0; sent < count; ++sent) deliver_request(step["request"], index, requested_, true);
  record["requests"] = count;
  record["alive_requests_growth"] = deferrals.alive_requests - alive_before;
  record["resident_growth"] = static_cast<long long>(resident(false)) - static_cast<long long>(bytes_before);
  record["most_outstanding"] = deferrals.most_outstanding;
  record["outstanding"] = deferrals.outstanding;
  record["no_reply_answers"] = log()["bulk_no_reply_answers"];
  record["sent_to_network"] = deferrals.sent_to_network;
}

void WebView::replay(const json& step, std::size_t index) {
  json& record = step_record(index);
  record["name"] = step.value("name", "");
  current_step = index;
  last_step = index;
  // A step of another web view (a window the page opened) is raised on that one.
  WebView* view = this;
  if (step.contains("web_view")) {
    const auto at = step["web_view"].get<std::size_t>();
    view = at < web_views_by_record().size() ? web_views_by_record()[at] : nullptr;
    record["web_view"] = at;
    record["web_view_alive"] = view != nullptr;
    if (view == nullptr) {
      current_step.reset();
      return;
    }
  }
  if (step.contains("request")) {
    deliver_request(step["request"], index, requested_);
  } else if (step.contains("message")) {
    const json& message = step["message"];
    const std::string source = message["source"].get<std::string>();
    std::wstring text;
    if (message.contains("repeat")) {
      const std::wstring unit = wide(message["repeat"]["unit"].get<std::string>());
      text.assign(message["repeat"]["count"].get<std::size_t>(), unit.empty() ? L'x' : unit[0]);
    } else {
      text = page_text(wide(with_key(message["text"].get<std::string>())));
    }
    std::function<void()> while_read;
    const std::string event = message.value("while_read", "");
    if (event == "new_document") {
      while_read = [this, index] {
        step_record(index)["new_document_while_read"] = true;
        if (auto held = content_loading_) held->Invoke(this, nullptr);
      };
    } else if (event == "navigation_starts") {
      while_read = [this, index] {
        step_record(index)["navigation_started_while_read"] = true;
        if (auto held = navigation_starting_) held->Invoke(this, nullptr);
      };
    } else if (event == "close") {
      while_read = [index, host = host_] {
        step_record(index)["closed_while_read"] = true;
        SendMessageW(host, WM_CLOSE, 0, 0);
      };
    }
    // A navigation started earlier ends without a new document (cancelled, or a download).
    if (message.value("after", "") == "navigation_ends") {
      record["navigation_ended_before"] = true;
      if (auto held = navigation_completed_) held->Invoke(this, nullptr);
    }
    auto args = make<MessageArgs>(source, text, std::move(while_read));
    text = std::wstring();
    record["scripts"] = json::array();
    if (auto held = message_) record["peak_growth"] = peak_growth([&] { held->Invoke(this, args.get()); });
  } else if (step.contains("new_window")) {
    // The page the engine shows (the wallet service's) is the opener.
    record["engine_refuses_handling"] = step["new_window"].value("refuse_handling", false);
    auto args = make<NewWindowArgs>(step["new_window"]["uri"].get<std::string>(), index, std::nullopt);
    if (auto held = view->new_window_) held->Invoke(view, args.get());
  } else if (step.contains("new_windows")) {
    // The page asks for many windows at once, one after another within one task.
    const std::size_t count = step["new_windows"]["count"].get<std::size_t>();
    record["requests"] = json::array();
    for (std::size_t request = 0; request < count; ++request) record["requests"].push_back(json::object());
    for (std::size_t request = 0; request < count; ++request) {
      auto args = make<NewWindowArgs>(step["new_windows"]["uri"].get<std::string>(), index, request);
      if (auto held = view->new_window_) held->Invoke(view, args.get());
    }
  } else if (step.contains("navigation_starting")) {
    // A top-level navigation the page starts; one that goes ahead ends here without a document.
    const json& navigation = step["navigation_starting"];
    auto args = make<standin::NavigationStartingArgs>(wide(navigation["uri"].get<std::string>()),
                                                      navigation.value("redirected", false), record);
    if (auto held = view->navigation_starting_) held->Invoke(view, args.get());
    if (!args->cancelled())
      if (auto held = view->navigation_completed_) held->Invoke(view, nullptr);
  } else if (step.value("window_close_requested", false)) {
    // The page of a window a script opened calls window.close().
    record["close_handler"] = static_cast<bool>(view->close_requested_);
    if (auto held = view->close_requested_) held->Invoke(view, nullptr);
  } else if (step.contains("pause_ms")) {
    // Time passes with nothing for the program to do.
    Sleep(step["pause_ms"].get<DWORD>());
  } else if (step.contains("many")) {
    deliver_many(step["many"], index);
  } else if (step.contains("process_failed")) {
    // Each kind in turn, as often as the step says (the engine repeats some while they last).
    const int reloads_before = log().value("reloads", 0);
    for (const json& kind : step["process_failed"])
      if (auto held = process_failed_) held->Invoke(this, make<ProcessFailedArgs>(kind.get<int>()).get());
    // A dialog offering a reload would hold the step here until the test's time runs out.
    record["reloads"] = log().value("reloads", 0) - reloads_before;
  } else if (step.value("new_document", false)) {
    // The top frame's document is replaced: what the old one left held is settled.
    record["outstanding_before"] = deferrals.outstanding;
    if (auto held = content_loading_) held->Invoke(this, nullptr);
    record["outstanding_after"] = deferrals.outstanding;
    record["sent_to_network"] = deferrals.sent_to_network;
  } else if (step.contains("bring_back")) {
    bring_back(step["bring_back"].get<std::string>(), host_, engine_window_, record);
  } else if (step.value("move", false)) {
    const int before = log()["parent_moves"].get<int>();
    RECT frame{};
    GetWindowRect(host_, &frame);
    SetWindowPos(host_, nullptr, frame.left + 40, frame.top + 30, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    record["moved_by_position"] = log()["parent_moves"].get<int>() - before;
    SendMessageW(host_, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&frame));
    record["moved_by_dragging"] =
        log()["parent_moves"].get<int>() - before - record["moved_by_position"].get<int>();
  } else if (step.value("close", false)) {
    PostMessageW(host_, WM_CLOSE, 0, 0);
  }
  current_step.reset();
}

void WebView::deliver_while_closing() {
  for (const auto& [step, index] : closing_steps_) {
    step_record(index)["name"] = step.value("name", "");
    step_record(index)["delivered_while_closing"] = true;
    current_step = index;
    deliver_request(step["request"], index, requested_ ? requested_ : removed_requested_);
    current_step.reset();
  }
  closing_steps_.clear();
}

HRESULT STDMETHODCALLTYPE WebView::Navigate(LPCWSTR uri) {
  source_ = utf8(uri);
  web_view_record(record_)["navigations"].push_back(source_);
  if (replaying_) return S_OK;
  log()["focus_in_engine_at_first_navigation"] = GetFocus() == engine_window_;
  replaying_ = true;
  const char* path = std::getenv("NOVRA_STANDIN_SCENARIO");
  if (path == nullptr) return S_OK;
  std::ifstream file(path, std::ios::binary);
  const json scenario = json::parse(file, nullptr, false);
  if (!scenario.is_array()) return S_OK;
  for (std::size_t index = 0; index < scenario.size(); ++index) {
    log()["steps"].push_back(json::object());
    if (scenario[index].value("when", "") == "closing") {
      closing_steps_.emplace_back(scenario[index], index);
    } else {
      post_step([this, step = scenario[index], index] { replay(step, index); }, 50);
    }
  }
  return S_OK;
}

}  // namespace standin
