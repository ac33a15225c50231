#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/permission_table.h"
#include "shell/bridge/bridge.h"
#include "shell/bridge/data_channel.h"

namespace novra::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
const WebviewIdentity kMain{.window_label = "main", .webview_label = "main"};

AdmittedCall call_of(std::string command_key, std::string caller = "http://localhost:8081/") {
  AdmittedCall call;
  call.command_key = std::move(command_key);
  call.caller_url = *web::parse_url(caller);
  call.body = nlohmann::json::object();
  call.invoke_key = std::string(kKey);
  return call;
}

// Replies seen by one call's sink.
std::vector<Reply> replies_to(Bridge& bridge, const AdmittedCall& call) {
  std::vector<Reply> replies;
  bridge.admit(call, kMain, ReplySink([&](Reply reply) { replies.push_back(std::move(reply)); }));
  return replies;
}

// A group that answers every command twice, then says it did not handle it.
class ChattyGroup final : public CommandGroup {
 public:
  bool handle(std::string_view, const AdmittedCall&, ReplySink& sink) override {
    sink.reply(Reply::success(std::string("1")));
    sink.reply(Reply::success(std::string("2")));
    return false;
  }
};

// Admission past the access check: a resolver that grants every call.
class GrantedDispatch : public ::testing::Test {
 protected:
  GrantedDispatch() {
    CommandRegistry registry = make_builtin_command_registry();
    auto channel = std::make_unique<DataChannelGroup>();
    channel_ = channel.get();
    registry.add("channel", std::move(channel));
    registry.add("chatty", std::make_unique<ChattyGroup>());
    bridge_ = std::make_unique<Bridge>(
        std::string(kKey),
        [this](std::string_view key, const WebviewIdentity& webview, const context::CallerOrigin& caller) {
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
  EXPECT_TRUE(remote_);
  EXPECT_EQ(seen_keys_.back(), "greet");
}

TEST_F(GrantedDispatch, QueuedChannelDataIsAnsweredOnceAsBytes) {
  channel_->queue(7, {1, 2, 3});
  AdmittedCall fetch = call_of("plugin:channel|fetch");
  fetch.headers = {{"Novra-Channel-Id", "+7"}};

  const auto first = replies_to(*bridge_, fetch);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, Reply::Kind::success_bytes);
  EXPECT_EQ(first[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));

  const auto second = replies_to(*bridge_, fetch);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].json, R"("data not found")");
}

TEST_F(GrantedDispatch, EachSinkRepliesAtMostOnce) {
  const auto replies = replies_to(*bridge_, call_of("plugin:chatty|anything"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].json, "1");
}

TEST_F(GrantedDispatch, OwnCommandHandlerAnswers) {
  bridge_->set_own_command_handler([](const AdmittedCall& call, ReplySink& sink) {
    if (call.command_key != "greet") return false;
    sink.reply(Reply::success(std::string(R"("hello")")));
    return true;
  });
  const auto greeted = replies_to(*bridge_, call_of("greet"));
  ASSERT_EQ(greeted.size(), 1u);
  EXPECT_EQ(greeted[0].kind, Reply::Kind::success_json);
  EXPECT_EQ(greeted[0].json, R"("hello")");
  EXPECT_EQ(replies_to(*bridge_, call_of("other"))[0].json, R"("Command other not found")");
}

TEST(Admission, CommandKeySplit) {
  struct Case {
    std::string_view key;
    bool is_group;
    std::string_view group, command;
  };
  const Case cases[] = {
      {"plugin:window|set_title", true, "window", "set_title"},
      {"plugin:window", true, "window", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:", true, "", ""},
      {"plugin", false, "", ""},
      {"Plugin:window|x", false, "", ""},
      {"greet", false, "", ""},
  };
  for (const auto& c : cases) {
    const CommandKeyParts parts = split_command_key(c.key);
    EXPECT_EQ(parts.is_group_command, c.is_group) << c.key;
    EXPECT_EQ(parts.group, c.group) << c.key;
    EXPECT_EQ(parts.command, c.command) << c.key;
  }
}

TEST(Admission, OwnCommandManifestBringsLocalOwnCommandsUnderTheCheck) {
  Bridge bridge(
      std::string(kKey),
      [](std::string_view, const WebviewIdentity&, const context::CallerOrigin&) {
        return AccessDecision{.granted = false, .own_command_manifest = true};
      },
      make_builtin_command_registry());
  const auto replies = replies_to(bridge, call_of("greet", "novra://localhost/"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].json, R"("Command greet not allowed by ACL")");
}

}  // namespace
}  // namespace novra::shell
