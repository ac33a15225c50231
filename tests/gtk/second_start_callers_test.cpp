// The running program reads later starts on its main loop: silent callers hold nothing up, and
// callers beyond the limits are let go.

#include "platform/gtk/second_start_callers.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gtk/file_descriptor.h"
#include "platform/gtk/second_start.h"

namespace novra::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What a caller has been sent so far, and whether the program has let it go.
struct Heard {
  std::string text;
  // Set only when recv reports the end of the stream; a caller that merely has nothing to read yet
  // keeps it false.
  bool ended = false;
};

// Each test puts a SecondStartCallers on this fixture's listener and plays the callers itself, all
// on one thread. Connections and sent bytes wait in the kernel until run_until turns the main
// loop.
class Callers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "novra-callers-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the folder's real name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    address_.sun_family = AF_UNIX;
    const std::string path = (folder_ / "program.socket").string();
    // Strictly less, because the copy below also writes the terminating zero.
    ASSERT_LT(path.size(), sizeof(address_.sun_path));
    std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
    listener_ = FileDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(listener_);
    ASSERT_EQ(bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address_), sizeof(address_)), 0);
    // The backlog must exceed the callers a test connects before turning the loop (at most five
    // here): a blocking connect on a full queue would wait for an accept that this same thread has
    // to make.
    ASSERT_EQ(listen(listener_.get(), 64), 0);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The handler keeps a pointer to the fixture, so it must not be called after the test ends.
  SecondStartHandler record_starts() {
    return [this](const SecondStart& start) {
      tokens_.push_back(start.activation_token);
      return true;
    };
  }

  // Sends nothing when given no text, which makes a silent caller. The checks are EXPECT, since
  // ASSERT cannot be used in a function that returns a value.
  FileDescriptor connect_caller(std::string_view sent = {}) {
    FileDescriptor caller(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_EQ(connect(caller.get(), reinterpret_cast<const sockaddr*>(&address_), sizeof(address_)), 0);
    if (!sent.empty()) {
      EXPECT_EQ(send(caller.get(), sent.data(), sent.size(), MSG_NOSIGNAL), ssize_t(sent.size()));
    }
    return caller;
  }

  // The index is the order of connecting, which the test of the limit relies on to tell who has
  // waited longest.
  std::vector<FileDescriptor> connect_silent_callers(std::size_t count) {
    std::vector<FileDescriptor> callers;
    callers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) callers.push_back(connect_caller());
    return callers;
  }

  // Runs the main loop until done() holds; false if it does not within 20 s.
  static bool run_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      // The iteration does not block, so the deadline is seen even when no event comes; the empty
      // poll is a 2 ms rest when nothing was dispatched.
      if (!g_main_context_iteration(nullptr, FALSE)) poll(nullptr, 0, 2);
    }
    return true;
  }

  int listener() const { return listener_.get(); }

  std::vector<std::string> tokens_;  // of the starts taken, in order

 private:
  fs::path folder_;
  sockaddr_un address_{};
  FileDescriptor listener_;
};

// Reads all that has arrived without waiting. Text is consumed, so a second call does not return
// it again, while the end is reported on every later call.
Heard heard(const FileDescriptor& caller) {
  Heard result;
  char chunk[64];
  while (true) {
    const ssize_t got = recv(caller.get(), chunk, sizeof(chunk), MSG_DONTWAIT);
    if (got == 0) result.ended = true;
    if (got <= 0) return result;
    result.text.append(chunk, static_cast<std::size_t>(got));
  }
}

// A poll without waiting returns 0 only if there is no data, hang-up or error; hang-ups are
// reported though only POLLIN is asked for. Unlike heard(), it consumes nothing.
bool open_and_unanswered(const FileDescriptor& caller) {
  pollfd ready{.fd = caller.get(), .events = POLLIN, .revents = 0};
  return poll(&ready, 1, 0) == 0;
}

TEST_F(Callers, SilentCallersHoldUpNeitherTheLoopNorALaterStart) {
  // Six callers stay below the limit of 8, and 60 s is beyond run_until's 20 s, so neither limit
  // can free the loop.
  SecondStartCallers callers(listener(), record_starts(), {.at_once = 8, .silence = 60s});
  const std::vector<FileDescriptor> silent = connect_silent_callers(5);
  const FileDescriptor later = connect_caller("present host;1_TIME2\n");
  ASSERT_TRUE(run_until([&] { return !tokens_.empty(); })) << "the later start was never taken";
  EXPECT_EQ(tokens_, std::vector<std::string>{"host;1_TIME2"});
  const Heard answer = heard(later);
  EXPECT_EQ(answer.text, kSecondStartAnswer);
  EXPECT_TRUE(answer.ended);
  // Answered while every silent caller still waits: none of them was read to its end first.
  for (const FileDescriptor& caller : silent) EXPECT_TRUE(open_and_unanswered(caller));
}

TEST_F(Callers, WhatIsNoStartIsLetGoUnanswered) {
  SecondStartCallers callers(listener(), record_starts(), {.at_once = 8, .silence = 60s});
  struct Case {
    const char* what;
    std::string sent;
    bool hang_up = false;
  };
  // With 60 s of silence allowed, each must be let go for what it sent, not for waiting. The first
  // has no line end, so its length alone has to decide.
  const Case cases[] = {
      {"a line longer than any start's, with no end", std::string(kMaxSecondStartLine + 500, 'x')},
      {"a long token", "present " + std::string(kMaxSecondStartLine, 'x') + "\n"},
      {"another verb", "open /etc/passwd\n"},
      {"more after the line", "present\nmore"},
      {"a caller that hangs up inside the line", "pres", true},
  };
  for (const Case& test : cases) {
    const FileDescriptor caller = connect_caller(test.sent);
    // Closes only the sending side: the program sees the end of input, while the caller can still
    // hear an answer or the end.
    if (test.hang_up) shutdown(caller.get(), SHUT_WR);
    Heard answer;
    EXPECT_TRUE(run_until([&] { return (answer = heard(caller)).ended; })) << test.what;
    EXPECT_EQ(answer.text, "") << test.what;
  }
  EXPECT_TRUE(tokens_.empty());
}

TEST_F(Callers, TheLongestWaitingGiveWayAndTheSilentAreLetGo) {
  {
    // Five callers against a limit of 3: the two that came first, 0 and 1, must go, and 2 to 4
    // stay.
    SecondStartCallers callers(listener(), record_starts(), {.at_once = 3, .silence = 60s});
    const std::vector<FileDescriptor> silent = connect_silent_callers(5);
    ASSERT_TRUE(run_until([&] { return heard(silent[0]).ended && heard(silent[1]).ended; }));
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(open_and_unanswered(silent[i])) << i;
    // A start beyond the limit is still taken: the longest waiting caller makes room.
    const FileDescriptor later = connect_caller("present\n");
    ASSERT_TRUE(run_until([&] { return !tokens_.empty(); }));
    EXPECT_EQ(heard(later).text, kSecondStartAnswer);
    EXPECT_TRUE(heard(silent[2]).ended);
    EXPECT_TRUE(open_and_unanswered(silent[3]) && open_and_unanswered(silent[4]));
  }
  // The start above left an empty token here, which would fail the last check.
  tokens_.clear();
  // Now the limit of 8 is out of reach and only the 20 ms of silence can end the caller, which has
  // sent part of a line and then stopped.
  SecondStartCallers callers(listener(), record_starts(), {.at_once = 8, .silence = 20ms});
  const FileDescriptor silent = connect_caller("pres");
  EXPECT_TRUE(run_until([&] { return heard(silent).ended; })) << "a silent caller is held for ever";
  EXPECT_TRUE(tokens_.empty());
}

}  // namespace
}  // namespace novra::platform
