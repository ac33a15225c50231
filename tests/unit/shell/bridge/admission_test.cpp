/*
 * Sends calls through Bridge and checks the replies, mostly by calling admit with a ready
 * BridgeCall, and in one test through the HTTP and message entry points. An access decision comes
 * first: the GrantedDispatch fixture grants each call, so its tests see what happens past the
 * check, while the Admission tests use the permission table or a fixed decision. A granted key
 * such as plugin:chatty|anything then selects a registered CommandGroup, which answers through a
 * ReplySink. The sink passes on one reply at most and may be moved out to answer later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "context/permission_table.h"
#include "shell/bridge/bridge.h"
#include "shell/bridge/data_channel.h"
#include "tests/support/program_context.h"

namespace novra::shell {
namespace {

// Bridges and calls share this one key, so no test here covers a mismatch.
constexpr std::string_view kKey = "0123456789abcdefghij";
const WebViewIdentity kMain{.window_label = "main", .webview_label = "main"};

// The default caller is a remote page under both origin forms; a test that needs a local one must
// pass its address. The address has to parse, since the result is dereferenced unchecked.
BridgeCall call_of(std::string command_key, const std::string& caller = "http://localhost:8081/") {
  BridgeCall call;
  call.command_key = std::move(command_key);
  call.caller_url = *web::parse_url(caller);
  call.body = nlohmann::json::object();
  call.invoke_key = std::string(kKey);
  return call;
}

// Replies seen by one call's sink.
std::vector<Reply> replies_to(Bridge& bridge, const BridgeCall& call) {
  std::vector<Reply> replies;
  // The sink refers to the local vector, so this helper suits only groups that answer before admit
  // returns. The test with LaterGroup provides its own output instead.
  bridge.admit(call, kMain, ReplySink([&](Reply reply) { replies.push_back(std::move(reply)); }));
  return replies;
}

// A group that answers every command twice, then says it did not handle it.
class ChattyGroup final : public CommandGroup {
 public:
  // Only the "1" may arrive: the second reply is dropped, and returning false after an answer must
  // not add a "not found" failure.
  bool handle(std::string_view, const BridgeCall&, ReplySink& sink) override {
    sink.reply(Reply::success(std::string("1")));
    sink.reply(Reply::success(std::string("2")));
    return false;
  }
};

// Admission past the access check: a resolver that grants every call.
class GrantedDispatch : public ::testing::Test {
 protected:
  GrantedDispatch() {
    CommandRegistry registry = make_builtin_command_registry(test_support::program_context());
    auto channel = std::make_unique<DataChannelGroup>();
    // Taken before ownership moves away. Moving the unique_ptr and the registry leaves the group
    // itself in place, so the pointer holds as long as the bridge keeps the group.
    channel_ = channel.get();
    registry.add("channel", std::move(channel));
    registry.add("chatty", std::make_unique<ChattyGroup>());
    bridge_ = std::make_unique<Bridge>(
        std::string(kKey),
        [this](std::string_view key, const WebViewIdentity& webview, const context::CallerOrigin& caller) {
          // Keys pile up over the calls, while remote_ tells only about the latest one.
          seen_keys_.emplace_back(key);
          EXPECT_EQ(webview.window_label, "main");
          remote_ = std::holds_alternative<context::RemoteCaller>(caller);
          return AccessDecision{.granted = true, .own_command_manifest = false};
        },
        std::move(registry));
  }

  std::unique_ptr<Bridge> bridge_;
  DataChannelGroup* channel_ = nullptr;
  std::vector<std::string> seen_keys_;
  bool remote_ = false;
};

TEST_F(GrantedDispatch, GroupAndOwnCommandOutcomes) {
  // Failures are JSON strings, hence the inner quotes. What follows a second bar is dropped, so
  // set_title|extra is reported as set_title. Without a bar the command name is empty, which
  // leaves two spaces in "Command  not found".
  const std::pair<std::string, std::string> cases[] = {
      {"plugin:nowhere|x", R"("plugin nowhere not found")"},
      {"plugin:window|set_title", R"("Command set_title not found")"},
      {"plugin:window|set_title|extra", R"("Command set_title not found")"},
      {"plugin:window", R"("Command  not found")"},
      {"greet", R"("Command greet not found")"},
  };
  for (const auto& [key, failure] : cases) {
    const auto replies = replies_to(*bridge_, call_of(key));
    ASSERT_EQ(replies.size(), 1u) << key;
    EXPECT_EQ(replies[0].kind, Reply::Kind::failure) << key;
    EXPECT_EQ(replies[0].json, failure) << key;
  }
  // The caller was remote and its own command still got as far as the lookup, because the resolver
  // had granted it.
  EXPECT_TRUE(remote_);
  EXPECT_EQ(seen_keys_.back(), "greet");
}

TEST_F(GrantedDispatch, QueuedChannelDataIsAnsweredOnceAsBytes) {
  channel_->queue(7, {1, 2, 3});
  BridgeCall fetch = call_of("plugin:channel|fetch");
  // The sign is accepted: "+7" finds the data queued under 7.
  fetch.headers = {{"Novra-Channel-Id", "+7"}};

  const auto first = replies_to(*bridge_, fetch);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, Reply::Kind::success_bytes);
  EXPECT_EQ(first[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));

  // The first fetch took the data out of the queue, so the same call now fails.
  const auto second = replies_to(*bridge_, fetch);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].json, R"("data not found")");
}

TEST_F(GrantedDispatch, EachSinkRepliesAtMostOnce) {
  const auto replies = replies_to(*bridge_, call_of("plugin:chatty|anything"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].json, "1");
}

// Each platform's engine shows the program's own pages in one form; the other form is an
// ordinary address there (on Linux, "http://novra.localhost:8081" is any loopback server).
TEST(Admission, CallerClassificationPerPlatform) {
  struct Case {
    std::string_view caller;
    bool local_on_linux;
    bool local_on_windows;
  };
  const Case cases[] = {
      {"novra://localhost/", true, false},
      {"NOVRA://localhost/index.html", true, false},
      {"ipc://localhost/", true, false},
      {"novra://localhost:9/", true, false},
      {"novra://Localhost/", false, false},
      {"novra://localhost.evil/", false, false},
      {"asset://localhost/", false, false},
      {"http://novra.localhost/", false, true},
      {"http://novra.localhost:8081/", false, true},
      {"https://ipc.localhost/", false, true},
      {"http://NOVRA.localhost/", false, true},
      {"http://novra.localhost.evil/", false, false},
      {"http://evil.localhost/", false, false},
      {"http://localhost:8081/", false, false},
  };
  const auto table = context::build_permission_table();
  for (const auto& [form, name] :
       {std::pair{OwnOriginForm::custom_scheme, "linux"}, std::pair{OwnOriginForm::http_host, "windows"}}) {
    // This bridge gets the permission table instead of a resolver callback, so the replies below
    // rest on the program's own rules.
    Bridge bridge(std::string(kKey), table, make_builtin_command_registry(test_support::program_context()),
                  form);
    for (const Case& c : cases) {
      const bool local = form == OwnOriginForm::custom_scheme ? c.local_on_linux : c.local_on_windows;
      const auto caller = web::parse_url(c.caller);
      ASSERT_TRUE(caller) << c.caller;
      EXPECT_EQ(std::holds_alternative<context::LocalCaller>(classify_caller(*caller, form)), local)
          << name << " " << c.caller;
      // Through admission: an own command is looked up for a local page, refused for a remote one.
      const auto replies = replies_to(bridge, call_of("greet", std::string(c.caller)));
      ASSERT_EQ(replies.size(), 1u);
      EXPECT_EQ(replies[0].json,
                local ? R"("Command greet not found")" : R"("Command greet not allowed by ACL")")
          << name << " " << c.caller;
    }
  }
}

// A group that keeps the sink and replies once the road that handed it over has returned.
class LaterGroup final : public CommandGroup {
 public:
  bool handle(std::string_view, const BridgeCall&, ReplySink& sink) override {
    // Moving the sink out lets it outlast the call, and true tells the bridge that the command was
    // handled. A later call's emplace destroys the sink kept before it.
    kept.emplace(std::move(sink));
    return true;
  }
  std::optional<ReplySink> kept;
};

TEST(Admission, SinksOwnWhatTheyWriteTo) {
  // Move-only, so that one call has one sink; a copy could answer a second time.
  static_assert(!std::is_copy_constructible_v<ReplySink> && std::is_move_constructible_v<ReplySink>);
  CommandRegistry registry;
  auto later = std::make_unique<LaterGroup>();
  LaterGroup& group = *later;
  registry.add("later", std::move(later));
  Bridge bridge(
      std::string(kKey),
      [](std::string_view, const WebViewIdentity&, const context::CallerOrigin&) {
        return AccessDecision{.granted = true, .own_command_manifest = false};
      },
      std::move(registry), OwnOriginForm::custom_scheme);

  // The path is percent-encoded: %3A is the colon and %7C the bar, giving plugin:later|x.
  const HttpResponse unanswered = bridge.handle_request({.method = "POST",
                                                         .url = "ipc://localhost/plugin%3Alater%7Cx",
                                                         .headers = {{"Novra-Callback", "1"},
                                                                     {"Novra-Error", "2"},
                                                                     {"Novra-Invoke-Key", std::string(kKey)},
                                                                     {"Origin", "http://localhost:8081"}},
                                                         .body = {}},
                                                        &kMain);
  EXPECT_TRUE(unanswered.no_reply);
  ASSERT_TRUE(group.kept);
  // The return value says whether this was the sink's first reply, not whether anyone received it:
  // the request ended with no_reply, yet the first call gives true and the second false.
  EXPECT_TRUE(group.kept->reply(Reply::success(std::string("1"))));  // goes nowhere, harms nothing
  EXPECT_FALSE(group.kept->reply(Reply::success(std::string("2"))));

  std::vector<std::string> scripts;
  const std::string message =
      R"({"cmd":"plugin:later|x","callback":1,"error":2,"invokeKey":")" + std::string(kKey) + R"("})";
  bridge.handle_message(message, kMain, "http://localhost:8081/",
                        [&scripts](std::string_view script) { scripts.emplace_back(script); });
  EXPECT_TRUE(scripts.empty());
  ASSERT_TRUE(group.kept);
  // The kept sink now belongs to the message call. Its success runs callback 1, the message's
  // "callback" number, rather than the "error" number 2, and the JSON goes into the script
  // unchanged.
  group.kept->reply(Reply::success(std::string("[3]")));
  EXPECT_EQ(scripts, std::vector<std::string>{"window.__NOVRA_INTERNALS__.runCallback(1, [3])"});
}

TEST(Admission, OwnCommandManifestBringsLocalOwnCommandsUnderTheCheck) {
  Bridge bridge(
      std::string(kKey),
      [](std::string_view, const WebViewIdentity&, const context::CallerOrigin&) {
        // With own_command_manifest set, the refusal binds a local page too. In the classification
        // test above, a local page's greet passes the check and fails only at the lookup.
        return AccessDecision{.granted = false, .own_command_manifest = true};
      },
      make_builtin_command_registry(test_support::program_context()), OwnOriginForm::custom_scheme);
  const auto replies = replies_to(bridge, call_of("greet", "novra://localhost/"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].json, R"("Command greet not allowed by ACL")");
}

}  // namespace
}  // namespace novra::shell
