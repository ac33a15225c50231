// One program per profile: the line a later start sends, and the order of its attempts.

#include "platform/gtk/second_start.h"

#include <gtest/gtest.h>

#include <vector>

namespace novra::platform {
namespace {

TEST(SecondStart, LineCarriesTheTokenAndReadsBack) {
  for (const std::string& token :
       std::vector<std::string>{"", "host;1234;5678_TIME99", std::string(900, 'x')}) {
    const auto read = read_second_start_line(second_start_line(token));
    ASSERT_TRUE(read) << token;
    EXPECT_EQ(read->activation_token, token);
  }
  // A token that would not survive the line is left out; the start is still handed over.
  for (const std::string& token :
       std::vector<std::string>{"two words", "line\nend", std::string(1100, 'x')}) {
    EXPECT_EQ(second_start_line(token), "present\n") << token;
  }
}

TEST(SecondStart, LinesThatAreNotOnesAreRefused) {
  for (const std::string& line : std::vector<std::string>{
           "", "present", "present \n", "presentx\n", "present a b\n", "present a\nmore", "PRESENT\n",
           "present \x01\n", "open file\n", "present\n\n", "present " + std::string(1100, 'x') + "\n"}) {
    EXPECT_FALSE(read_second_start_line(line)) << line;
  }
}

// Each round's outcome, scripted: the lock, then the hand-over, then whether time is left.
struct Round {
  std::expected<bool, Error> lock;
  bool answered = false;
  bool time_left = true;
};

std::expected<ProfileClaim, Error> run(const std::vector<Round>& rounds, int& attempts) {
  attempts = 0;
  std::size_t round = 0;
  return claim_or_hand_over({
      .take_lock =
          [&] {
            ++attempts;
            return rounds.at(round).lock;
          },
      .hand_over = [&] { return rounds.at(round).answered; },
      .wait = [&] { return rounds.at(round++).time_left; },
  });
}

TEST(SecondStart, AttemptsSettleOnLockOrAnswer) {
  int attempts = 0;
  // Free profile.
  EXPECT_EQ(run({{true}}, attempts), ProfileClaim::claimed);
  EXPECT_EQ(attempts, 1);
  // A running program answers.
  EXPECT_EQ(run({{false, true}}, attempts), ProfileClaim::handed_over);
  // The holder is still starting (no answer yet), then answers.
  EXPECT_EQ(run({{false}, {false}, {false, true}}, attempts), ProfileClaim::handed_over);
  EXPECT_EQ(attempts, 3);
  // The holder was ending: its lock comes free and this start becomes the program.
  EXPECT_EQ(run({{false}, {true}}, attempts), ProfileClaim::claimed);
  // A holder that never answers: an error once time is up, never a second program.
  const auto stuck = run({{false}, {false}, {false, false, false}}, attempts);
  ASSERT_FALSE(stuck);
  EXPECT_NE(stuck.error().message.find("does not answer"), std::string::npos);
  // A lock that cannot be taken at all stops at once.
  const auto broken = run({{std::unexpected(Error{"cannot lock"})}}, attempts);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "cannot lock");
}

}  // namespace
}  // namespace novra::platform
