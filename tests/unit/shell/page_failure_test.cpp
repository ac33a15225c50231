#include "shell/page_failure.h"

#include <gtest/gtest.h>

#include <tuple>

namespace novra::shell {
namespace {

using std::chrono::seconds;
using Time = std::chrono::steady_clock::time_point;

TEST(PageFailure, EachFailureHasItsAnswerOnEitherEngine) {
  using enum ProcessFailure;
  using enum FailureResponse;
  const std::tuple<ProcessFailure, bool, FailureResponse> cases[] = {
      {browser_exited, true, stop_program},
      {browser_exited, false, stop_program},
      {page_process_exited, true, engine_shows_error},
      {page_process_exited, false, show_stopped_page},
      {page_unresponsive, true, watch_responsiveness},
      {page_unresponsive, false, watch_responsiveness},
      {frame_process_exited, true, nothing},
      {helper_process_exited, true, nothing},
      {helper_process_exited, false, nothing},
  };
  for (const auto& [failure, engine_recovers, response] : cases) {
    EXPECT_EQ(respond_to_failure(failure, engine_recovers), response)
        << static_cast<int>(failure) << " " << engine_recovers;
  }
}

TEST(PageFailure, ReloadIsOfferedAfterTenSecondsWithoutAnswer) {
  const Time start{seconds(1000)};
  const std::tuple<std::optional<Time>, Time, bool> cases[] = {
      {std::nullopt, start + seconds(60), false},
      {start, start, false},
      {start, start + seconds(9), false},
      {start, start + seconds(10), true},
      {start, start + seconds(600), true},
      {start + seconds(5), start, false},  // a clock read before the stall began
  };
  for (const auto& [since, now, due] : cases) {
    EXPECT_EQ(reload_offer_due(since, now), due) << (now - start).count();
  }
}

TEST(PageFailure, RepeatedReportsOfferOncePerStall) {
  const Time start{seconds(1000)};
  UnresponsiveReports reports;
  // The engine repeats its report every few seconds while the page stalls.
  EXPECT_FALSE(reports.report(start));
  EXPECT_FALSE(reports.report(start + seconds(5)));
  EXPECT_TRUE(reports.report(start + seconds(10)));
  EXPECT_FALSE(reports.report(start + seconds(15)));
  // A silence longer than the gap: the page answered; the next stall is counted afresh.
  EXPECT_FALSE(reports.report(start + seconds(40)));
  EXPECT_FALSE(reports.report(start + seconds(45)));
  EXPECT_TRUE(reports.report(start + seconds(50)));
}

}  // namespace
}  // namespace novra::shell
