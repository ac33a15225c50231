/*
 * Sends HTTP-style calls to a bridge and checks the status, headers and body of each answer. The
 * tests start from one well-formed request and change a part of it, so the answer shows which
 * check stopped the call: method, web view, body, headers, key, access or command lookup. Requests
 * that cannot be read give a 500 with plain text, while a refused command gives a 200 whose
 * Novra-Response header says "error". One test swaps in its own access check and command group, to
 * follow arguments all the way to a command and back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/permission_table.h"
#include "shell/bridge/bridge.h"
#include "shell/bridge/names.h"
#include "tests/support/program_context.h"

namespace novra::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
const WebViewIdentity kMain{.window_label = "main", .webview_label = "main"};

// Copies by range and not up to a terminator, so bodies holding NUL bytes keep their full length.
std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A request that passes every parsing check. In the path %3A stands for ':' and %7C for '|', so
// the default command is plugin:window|set_title, which the access check then refuses.
HttpRequest call_request(const std::string& path = "plugin%3Awindow%7Cset_title") {
  return HttpRequest{.method = "POST",
                     .url = "ipc://localhost/" + path,
                     .headers = {{"Content-Type", "application/json"},
                                 {"Novra-Callback", "11"},
                                 {"Novra-Error", "22"},
                                 {"Novra-Invoke-Key", std::string(kKey)},
                                 {"Origin", "http://localhost:8081"}},
                     .body = {'{', '}'}};
}

// Removes every header of that name and then appends the new value, or leaves the header out for
// nullopt. Names are compared exactly, so they must be spelled as in call_request or the old value
// stays in front of the new one.
void set_header(HttpRequest& request, std::string_view name, std::optional<std::string> value) {
  std::erase_if(request.headers, [&](const auto& header) { return header.first == name; });
  if (value) request.headers.emplace_back(std::string(name), *value);
}

// The parts of a response the tests compare. A missing Content-Type also reads as "", so an absent
// header and an empty one look the same here.
struct Answer {
  std::uint16_t status;
  std::string content_type;
  std::string body;
  std::string response_status;  // "ok", "error" or "" when the header is absent
};

// Besides extracting the fields, this checks the two cross-origin headers, so each test that
// passes a response through it covers them too.
Answer answer_of(const HttpResponse& response) {
  // Every answer, whatever it is, lets pages of any origin read it and its status.
  EXPECT_EQ(find_header(response.headers, "Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(find_header(response.headers, "Access-Control-Expose-Headers"), "Novra-Response");
  return Answer{response.status, std::string(find_header(response.headers, "Content-Type").value_or("")),
                text_of(response.body),
                std::string(find_header(response.headers, "Novra-Response").value_or(""))};
}

// Compares field by field, so that a failure shows which part differs.
void expect_answer(const Answer& actual, const Answer& expected) {
  EXPECT_EQ(actual.status, expected.status);
  EXPECT_EQ(actual.content_type, expected.content_type);
  EXPECT_EQ(actual.body, expected.body);
  EXPECT_EQ(actual.response_status, expected.response_status);
}

class BridgeRequests : public ::testing::Test {
 protected:
  // Must stay above the bridge, which is constructed from it.
  context::PermissionTable table = context::build_permission_table();
  Bridge bridge{std::string(kKey), table, make_builtin_command_registry(test_support::program_context()),
                OwnOriginForm::custom_scheme};
};

TEST_F(BridgeRequests, MethodAndWebviewGates) {
  HttpRequest options = call_request();
  options.method = "OPTIONS";
  // The preflight is answered on its method alone: no command runs, and the answer has neither a
  // body nor a content type.
  const HttpResponse preflight = bridge.handle_request(options, &kMain);
  EXPECT_EQ(find_header(preflight.headers, "Access-Control-Allow-Headers"), "*");
  expect_answer(answer_of(preflight), {200, "", "", ""});

  HttpRequest get = call_request();
  get.method = "GET";
  expect_answer(answer_of(bridge.handle_request(get, &kMain)),
                {405, "text/plain", "only POST and OPTIONS are allowed", ""});
  // The request itself is in order. The null identity, meaning no web view to answer for, is what
  // brings the 500.
  expect_answer(answer_of(bridge.handle_request(call_request(), nullptr)),
                {500, "text/plain", "failed to acquire webview reference", ""});
}

TEST_F(BridgeRequests, BodiesThePlatformCouldNotTakeAreRefusedWithTheBridgeHeaders) {
  const std::pair<BodyProblem, std::string> cases[] = {
      {BodyProblem::too_large, "call larger than 16 MiB"},
      {BodyProblem::unreadable, "request body could not be read"},
  };
  for (const auto& [problem, text] : cases) {
    HttpRequest request = call_request();
    request.body.clear();
    // The flag has to be looked at before the body. An empty JSON body is otherwise a valid empty
    // object, and the call would go on to the access check.
    request.body_problem = problem;
    expect_answer(answer_of(bridge.handle_request(request, &kMain)), {500, "text/plain", text, ""});
  }
}

// One way to spoil a good request, with the plain text the bridge must answer.
struct ParseCase {
  std::string what;
  std::function<void(HttpRequest&)> change;
  std::string failure;  // 500 text/plain body
};

// Nearly every case breaks a single header, so its text identifies the check that failed. Callback
// ids must fit 32 bits without a sign: "-1", "1.5" and 4294967296, which is 2^32, are all refused
// as not numeric. "text/html" is a well-formed type and gets a different text from "nonsense".
TEST_F(BridgeRequests, ParseFailuresInOrder) {
  const ParseCase cases[] = {
      {"bad media type", [](HttpRequest& r) { set_header(r, "Content-Type", "nonsense"); },
       "unknown content type"},
      {"media type checked before the key",
       [](HttpRequest& r) {
         // Two faults at once: the answer names the content type, which shows that it is checked
         // before the missing key.
         set_header(r, "Content-Type", "/");
         set_header(r, "Novra-Invoke-Key", std::nullopt);
       },
       "unknown content type"},
      {"no key", [](HttpRequest& r) { set_header(r, "Novra-Invoke-Key", std::nullopt); },
       "missing Novra-Invoke-Key header"},
      {"key not text", [](HttpRequest& r) { set_header(r, "Novra-Invoke-Key", "k\x7f"); },
       "Novra-Invoke-Key header value must be a string"},
      {"no Origin", [](HttpRequest& r) { set_header(r, "Origin", std::nullopt); }, "missing Origin header"},
      {"Origin not text", [](HttpRequest& r) { set_header(r, "Origin", "http://\xC3\xA9"); },
       "Origin header value must be a string"},
      {"null Origin", [](HttpRequest& r) { set_header(r, "Origin", "null"); },
       "Origin header is not a valid URL"},
      {"no callback", [](HttpRequest& r) { set_header(r, "Novra-Callback", std::nullopt); },
       "missing Novra-Callback header"},
      {"callback not text", [](HttpRequest& r) { set_header(r, "Novra-Callback", "1\n"); },
       "Novra-Callback header value must be a string"},
      {"callback not a number", [](HttpRequest& r) { set_header(r, "Novra-Callback", "-1"); },
       "Novra-Callback header value must be a numeric string"},
      {"callback too big", [](HttpRequest& r) { set_header(r, "Novra-Callback", "4294967296"); },
       "Novra-Callback header value must be a numeric string"},
      {"no error callback", [](HttpRequest& r) { set_header(r, "Novra-Error", std::nullopt); },
       "missing Novra-Error header"},
      {"error callback not a number", [](HttpRequest& r) { set_header(r, "Novra-Error", "1.5"); },
       "Novra-Error header value must be a numeric string"},
      {"html body", [](HttpRequest& r) { set_header(r, "Content-Type", "text/html"); },
       "content type text/html is not implemented"},
  };
  for (const auto& [what, change, failure] : cases) {
    SCOPED_TRACE(what);
    // A fresh request for each case, so that no change carries over into the next.
    HttpRequest request = call_request();
    change(request);
    expect_answer(answer_of(bridge.handle_request(request, &kMain)), {500, "text/plain", failure, ""});
  }

  HttpRequest bad_json = call_request();
  bad_json.body = {'{', 'x'};
  const Answer answer = answer_of(bridge.handle_request(bad_json, &kMain));
  EXPECT_EQ(answer.status, 500);
  // Only this phrase is required, so the details of the parser's message may vary.
  EXPECT_NE(answer.body.find("parse error"), std::string::npos) << answer.body;
}

TEST_F(BridgeRequests, BodiesAreReadByContentType) {
  // Without a content type, or with one that is not header text, the body is bytes; an empty
  // JSON body is an empty object. Each reaches the access check and is refused there.
  const std::function<void(HttpRequest&)> changes[] = {
      [](HttpRequest& r) { set_header(r, "Content-Type", std::nullopt); },
      [](HttpRequest& r) { set_header(r, "Content-Type", "text/\x01"); },
      [](HttpRequest& r) { r.body.clear(); },
      [](HttpRequest& r) { set_header(r, "Content-Type", "application/octet-stream"); },
  };
  // The refusal is the same for all four, and it proves that reading the body succeeded. A content
  // type with a control character counts as absent, whereas readable text that is no media type,
  // such as "nonsense", is an error in the test above.
  for (const auto& change : changes) {
    HttpRequest request = call_request();
    change(request);
    expect_answer(
        answer_of(bridge.handle_request(request, &kMain)),
        {200, "application/json", R"("Command plugin:window|set_title not allowed by ACL")", "error"});
  }
}

// Hands a call's arguments straight back: JSON as its value's text, bytes as they came.
class EchoGroup final : public CommandGroup {
 public:
  bool handle(std::string_view, const BridgeCall& call, ReplySink& sink) override {
    // json_arguments yields nothing for a body of bytes, and the other branch then takes the byte
    // alternative; std::get would throw if the body held anything else. Each path replies once,
    // and the true returned below marks the command as handled.
    if (auto value = json_arguments(call.body)) {
      sink.reply(Reply::success(value->dump()));
    } else {
      sink.reply(Reply::success(std::get<std::vector<std::uint8_t>>(call.body)));
    }
    return true;
  }
};

TEST(BridgeRequestArguments, ReachTheCommandAsSent) {
  CommandRegistry registry;
  // Added before the registry is moved into the bridge. The name matches the part between
  // "plugin:" and '|' in the path used below.
  registry.add("echo", std::make_unique<EchoGroup>());
  // This bridge takes a function in place of the permission table. It grants every call, so what
  // comes back depends on the arguments alone.
  Bridge bridge(
      std::string(kKey),
      [](std::string_view, const WebViewIdentity&, const context::CallerOrigin&) {
        return AccessDecision{.granted = true, .own_command_manifest = false};
      },
      std::move(registry));

  struct Case {
    std::string content_type;
    std::string body;
    Answer answer;
  };
  const Case cases[] = {
      {"application/json",
       R"({"title":"x","ids":[1,2.5,null]})",
       {200, "application/json", R"({"ids":[1,2.5,null],"title":"x"})", "ok"}},
      {"application/json; charset=utf-8", R"("\u00e9")", {200, "application/json", "\"\xC3\xA9\"", "ok"}},
      {"application/json", "", {200, "application/json", "{}", "ok"}},
      {"application/octet-stream",
       std::string("\0\xFF{", 3),
       {200, "application/octet-stream", std::string("\0\xFF{", 3), "ok"}},
  };
  for (const auto& [content_type, body, answer] : cases) {
    SCOPED_TRACE(content_type + " " + body);
    HttpRequest request = call_request("plugin:echo%7Cback");
    set_header(request, "Content-Type", content_type);
    // Replaces the default {} body, which matters for the case that sends nothing.
    request.body.assign(body.begin(), body.end());
    expect_answer(answer_of(bridge.handle_request(request, &kMain)), answer);
  }
}

// One caller and command with the expected refusal, written without the JSON quotes that the loop
// adds. An empty channel_id means that no channel header is sent.
struct AdmissionCase {
  std::string origin;
  std::string path;
  std::optional<std::string> channel_id;
  std::string refusal;
};

TEST_F(BridgeRequests, AdmissionWithTheEmptyPermissionTable) {
  const std::string remote = "http://localhost:8081";
  // The forms this engine (custom schemes) gives the program's own pages.
  const std::vector<std::string> local_origins = {"novra://localhost", "ipc://localhost"};
  // With a remote origin, greet is refused by the access check. Hosts that merely begin with
  // novra.localhost count as remote too, as does an unknown scheme. The channel's fetch gets past
  // the check and fails on its header or data: "+7" is read as a number, while "seven" and
  // 4294967296, one past the 32-bit range, are treated like a missing id.
  std::vector<AdmissionCase> cases = {
      {remote, "plugin%3Awindow%7Cset_title", {}, "Command plugin:window|set_title not allowed by ACL"},
      {remote, "greet", {}, "Command greet not allowed by ACL"},
      {remote, "plugin:window", {}, "Command plugin:window not allowed by ACL"},
      {"http://novra.localhost.evil.example", "greet", {}, "Command greet not allowed by ACL"},
      {"http://evil.example", "greet", {}, "Command greet not allowed by ACL"},
      {"http://novra.localhost:8081", "greet", {}, "Command greet not allowed by ACL"},
      {"other://localhost", "greet", {}, "Command greet not allowed by ACL"},
      {remote, "plugin:channel%7Cfetch", {}, "missing channel id header"},
      {remote, "plugin:channel%7Cfetch", "7", "data not found"},
      {remote, "plugin:channel%7Cfetch", "+7", "data not found"},
      {remote, "plugin:channel%7Cfetch", "seven", "missing channel id header"},
      {remote, "plugin:channel%7Cfetch", "4294967296", "missing channel id header"},
  };
  // From the program's own pages greet passes the access check and fails at the lookup, so it
  // reads "not found". Commands of the window group are refused here as well. These paths leave
  // ':' unencoded, which names the same command as %3A.
  for (const auto& local : local_origins) {
    cases.push_back(
        {local, "plugin:window%7Cset_title", {}, "Command plugin:window|set_title not allowed by ACL"});
    cases.push_back({local, "plugin:window", {}, "Command plugin:window not allowed by ACL"});
    cases.push_back({local, "greet", {}, "Command greet not found"});
    cases.push_back({local, "plugin", {}, "Command plugin not found"});  // too short for a group
    cases.push_back({local, "plugin:channel%7Cfetch", {}, "missing channel id header"});
  }
  for (const auto& [origin, path, channel_id, refusal] : cases) {
    SCOPED_TRACE(origin + " " + path);
    HttpRequest request = call_request(path);
    set_header(request, "Origin", origin);
    // Appending is enough, since call_request sets no channel header.
    if (channel_id) request.headers.emplace_back("Novra-Channel-Id", *channel_id);
    expect_answer(answer_of(bridge.handle_request(request, &kMain)),
                  {200, "application/json", "\"" + refusal + "\"", "error"});
  }
}

TEST_F(BridgeRequests, WrongInvokeKeyGetsNoReplyAndOneEscapedLogLine) {
  HttpRequest request = call_request();
  // The value ends with the right key, so the match has to be on the whole text and not on a part
  // of it. The tab and the quote are there to be escaped in the log.
  set_header(request, "Novra-Invoke-Key", "forged\tkey\" 0123456789abcdefghij");
  testing::internal::CaptureStderr();
  const HttpResponse response = bridge.handle_request(request, &kMain);
  const std::string log = testing::internal::GetCapturedStderr();
  const Answer answer = answer_of(response);

  // Both the flag and the empty 204 are checked: the flag tells the caller of handle_request, the
  // status is what the response itself carries.
  EXPECT_TRUE(response.no_reply);
  EXPECT_EQ(answer.status, 204);
  EXPECT_EQ(answer.response_status, "");  // the page's call reads this as "no reply"
  EXPECT_EQ(answer.body, "");
  EXPECT_EQ(log, "invoke key mismatch: received \"forged\\tkey\\\" 0123456789abcdefghij\"\n");

  // A value built to start a fresh log line stays on one line; the run's key is never written.
  set_header(request, "Novra-Invoke-Key", "x");
  // Now two key headers are present, "x" first. The log shows "x" alone, so the first one is the
  // value that is compared and reported.
  request.headers.emplace_back("Novra-Invoke-Key", "second");
  testing::internal::CaptureStderr();
  // The response is ignored, because only the log line is of interest in this second call.
  bridge.handle_request(request, &kMain);
  const std::string second = testing::internal::GetCapturedStderr();
  EXPECT_EQ(second, "invoke key mismatch: received \"x\"\n");
  EXPECT_EQ(second.find(kKey), std::string::npos);
}

}  // namespace
}  // namespace novra::shell
