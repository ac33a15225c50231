/*
 * Feeds JSON messages to a bridge and compares the scripts it hands back for the page to run. A
 * message that can be read and carries the right key ends in a runCallback script, an unreadable
 * one in a console.error script, and one with a wrong key in no script at all. The last tests call
 * the script builders directly, to pin how replies and texts are turned into JavaScript.
 */
#include "shell/bridge/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/permission_table.h"
#include "shell/bridge/bridge.h"
#include "tests/support/program_context.h"

namespace novra::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
const WebViewIdentity kMain{.window_label = "main", .webview_label = "main"};

// A complete call with the right key, callback 11 and error callback 22. The text in extra lands
// between two members, so it must be empty or end with a comma. Neither argument is escaped, which
// lets a test insert raw bytes.
std::string message(std::string_view cmd, std::string_view extra = "") {
  return std::string(R"({"cmd":")") + std::string(cmd) + R"(","callback":11,"error":22,"payload":{},)" +
         std::string(extra) + R"("invokeKey":")" + std::string(kKey) + "\"}";
}

class BridgeMessages : public ::testing::Test {
 protected:
  std::vector<std::string> run(std::string_view json, std::string_view page = "http://localhost:8081/") {
    std::vector<std::string> scripts;
    // The sink writes to a local vector by reference, so this works only because the bridge
    // delivers its scripts before handle_message returns.
    bridge.handle_message(json, kMain, page, [&](std::string_view script) { scripts.emplace_back(script); });
    return scripts;
  }

  // Declared before the bridge, since members are built in order and the bridge is constructed
  // from it.
  context::PermissionTable table = context::build_permission_table();
  Bridge bridge{std::string(kKey), table, make_builtin_command_registry(test_support::program_context()),
                OwnOriginForm::custom_scheme};
};

TEST_F(BridgeMessages, RepliesRunTheCallbackRunner) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {message("plugin:window|set_title"), "http://localhost:8081/",
       R"(window.__NOVRA_INTERNALS__.runCallback(22, "Command plugin:window|set_title not allowed by ACL"))"},
      {message("greet"), "novra://localhost/",
       R"(window.__NOVRA_INTERNALS__.runCallback(22, "Command greet not found"))"},
      {message("plugin:channel|fetch", R"("options":{"headers":{"Novra-Channel-Id":"3"}},)"),
       "http://localhost:8081/", R"(window.__NOVRA_INTERNALS__.runCallback(22, "data not found"))"},
      {message("plugin:channel|fetch", R"("options":{"headers":{},"customProtocolIpcBlocked":true},)"),
       "http://localhost:8081/",
       R"(window.__NOVRA_INTERNALS__.runCallback(22, "missing channel id header"))"},
  };
  for (const auto& [json, page, script] : cases) {
    EXPECT_EQ(run(json, page), std::vector<std::string>{script}) << json;
  }
}

TEST_F(BridgeMessages, UnreadableMessagesGoToTheConsoleOnly) {
  // The first message is eight bytes long, so byte 8 is its end, where a value was due. The U+0000
  // case passes a length of 16 because the literal would otherwise stop at its NUL. 4294967296 is
  // 2^32, one more than 32 bits hold. The last case lacks callback and error as well, yet the
  // answer names invokeKey, so the key is looked at before them.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"cmd\": ", R"(console.error("message is not valid JSON at byte 8: a value is missing"))"},
      {"[]", R"(console.error("message must be a JSON object"))"},
      {message("greet", std::string("\"payload\":\"a\0b\",", 16)),
       R"(console.error("message text holds U+0000"))"},
      {R"({"callback":1,"error":2,"invokeKey":")" + std::string(kKey) + R"("})",
       R"(console.error("missing field \"cmd\""))"},
      {R"({"cmd":"x","callback":-1,"error":2,"invokeKey":")" + std::string(kKey) + R"("})",
       R"(console.error("field \"callback\" must be an unsigned 32-bit number"))"},
      {R"({"cmd":"x","callback":1,"error":4294967296,"invokeKey":")" + std::string(kKey) + R"("})",
       R"(console.error("field \"error\" must be an unsigned 32-bit number"))"},
      {R"({"cmd":"x","callback":1,"error":2,"options":{"headers":{"a":1}},"invokeKey":")" +
           std::string(kKey) + R"("})",
       R"(console.error("header \"a\" must be a string"))"},
      {R"({"cmd":"x","callback":1,"error":2})", R"(console.error("missing field \"invokeKey\""))"},
      {R"({"cmd":"x","invokeKey":1})", R"(console.error("field \"invokeKey\" must be a string"))"},
  };
  for (const auto& [json, script] : cases) EXPECT_EQ(run(json), std::vector<std::string>{script}) << json;

  // A page address that is no URL cannot be classified: the call goes no further.
  EXPECT_EQ(run(message("greet"), "no address"),
            std::vector<std::string>{R"(console.error("page address is not a valid URL"))"});
}

TEST_F(BridgeMessages, NothingCommittedOrOverTheCapGoesNoFurther) {
  // Before the first load commits no page sent it, and none is there to answer.
  EXPECT_TRUE(run(message("greet"), "").empty());

  const std::string refusal = R"(console.error("call larger than 16 MiB"))";
  // The filler alone is as long as the cap, so the members around it push the message over. The
  // key is right, which leaves size as the reason for the refusal.
  std::string huge = message("greet", R"("filler":")" + std::string(kMaxRequestBody, 'x') + R"(",)");
  EXPECT_EQ(run(huge), std::vector<std::string>{refusal});
  std::vector<std::string> scripts;
  // Static, so a caller without a bridge or a message can give the same refusal.
  Bridge::refuse_oversized_message([&](std::string_view script) { scripts.emplace_back(script); });
  EXPECT_EQ(scripts, std::vector<std::string>{refusal});
}

TEST_F(BridgeMessages, WrongInvokeKeyRunsNothing) {
  std::string json = message("greet");
  // Only the value changes and the message stays valid JSON, so the key comparison is what stops
  // it. The page gets no script, not even a console error; the mismatch goes to stderr.
  json.replace(json.find(kKey), kKey.size(), "wrong");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(run(json).empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "invoke key mismatch: received \"wrong\"\n");
}

TEST(BridgeMessageReply, OnlyJsonReachesThePageAsAValue) {
  // Callback 1 is for success and 2 for failure. Bytes become an array of decimal numbers, and
  // valid JSON is inserted unchanged. A reply that is not JSON is replaced by a fixed text and
  // sent to callback 2 even when the command reported success; the empty string counts as such a
  // reply.
  const std::pair<Reply, std::string> cases[] = {
      {Reply::success(std::vector<std::uint8_t>{0, 255}), "runCallback(1, [0,255])"},
      {Reply::success(std::string(R"({"a":[1,"</script>"]})")), R"(runCallback(1, {"a":[1,"</script>"]}))"},
      {Reply::failure_text("no"), R"(runCallback(2, "no"))"},
      // Whatever a command hands back that is not JSON would run as code in the page.
      {Reply::success(std::string("1); fetch('//evil'); (1")),
       R"(runCallback(2, "the command's reply is not valid JSON"))"},
      {Reply::success(std::string()), R"(runCallback(2, "the command's reply is not valid JSON"))"},
      {Reply{.kind = Reply::Kind::failure, .json = "alert(1)", .bytes = {}},
       R"(runCallback(2, "the command's reply is not valid JSON"))"},
  };
  for (const auto& [reply, script] : cases) {
    EXPECT_EQ(reply_script(reply, 1, 2), "window.__NOVRA_INTERNALS__." + script) << reply.json;
  }
}

TEST(BridgeMessageReply, TextsAreEscaped) {
  EXPECT_EQ(console_error_script("a\"b\n\xFF</script>"), R"(console.error("a\"b\n\ufffd</script>"))");
}

}  // namespace
}  // namespace novra::shell
