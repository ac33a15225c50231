// What a bridge message costs before its key is known. This program counts every allocation
// it makes, so it holds these tests alone.
#include "shell/bridge/bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "context/permission_table.h"
#include "tests/support/program_context.h"

namespace {

// Bytes requested since start-up. Nothing is subtracted on delete, so the difference between two
// reads counts memory that was freed again in between.
std::atomic<std::size_t> allocated_bytes{0};

}  // namespace

void* operator new(std::size_t size) {
  allocated_bytes += size;
  // malloc(0) may return null, which would look like exhaustion here, so a zero size asks for one
  // byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Not inlined: GCC would otherwise pair the free() with the new-expression's allocation
// function and report a mismatch that is not there.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}
// The sized form is replaced too, so that memory from malloc goes back through free whichever form
// a delete-expression picks.
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace novra::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
const WebViewIdentity kMain{.window_label = "main", .webview_label = "main"};
constexpr std::size_t kMessageSize = std::size_t{4} * 1024 * 1024;

std::string deeply_nested(std::string_view key_member) {
  // Each level takes two bytes, one '[' and one ']'. With no key member that is 4194304 / 2 =
  // 2097152 levels, and the message ends up six bytes over 4 MiB.
  const std::size_t depth = (kMessageSize - key_member.size()) / 2;
  std::string message("{");
  message.append(key_member).append("\"a\":").append(depth, '[').append(depth, ']').append("}");
  return message;
}

std::string long_text(std::string_view key_member) {
  std::string message("{");
  message.append(key_member).append("\"a\":\"").append(kMessageSize, 'x').append("\"}");
  return message;
}

std::string long_key() {
  // The literal stops inside the open quote of invokeKey, so the 4 MiB of 'k' become its value.
  // The closing comma lets another member follow.
  std::string member(R"("cmd":"greet","callback":1,"error":2,"invokeKey":")");
  member.append(kMessageSize, 'k').append("\",");
  return member;
}

TEST(BridgeMessageGate, AMessageWithoutTheKeyCostsNoCopyOfItself) {
  context::PermissionTable table = context::build_permission_table();
  Bridge bridge{std::string(kKey), table, make_builtin_command_registry(test_support::program_context()),
                OwnOriginForm::custom_scheme};
  const std::string messages[] = {
      deeply_nested(""),     deeply_nested(R"("invokeKey":"wrong",)"),
      long_text(""),         long_text(R"("invokeKey":"wrong",)"),
      long_text(long_key()),
  };
  for (const std::string& message : messages) {
    std::vector<std::string> scripts;
    // Room is made before the first reading, so growth of the vector is not charged to the bridge.
    scripts.reserve(4);
    testing::internal::CaptureStderr();
    const std::size_t before = allocated_bytes;
    bridge.handle_message(message, kMain, "http://localhost:8081/",
                          [&](std::string_view script) { scripts.emplace_back(script); });
    const std::size_t cost = allocated_bytes - before;
    const std::string log = testing::internal::GetCapturedStderr();
    // 16 KiB is 1/256 of the smallest message, so a single copy fails the check.
    EXPECT_LT(cost, 16U * 1024) << message.substr(0, 40);
    EXPECT_LE(scripts.size(), 1U);
    EXPECT_LE(log.size(), 200U);
  }
}

}  // namespace
}  // namespace novra::shell
