/*
 * Chooses the answer to a failed or silent page process, and the words shown in its place. It
 * keeps no state except in UnresponsiveReports, which dates the current stall from its own reports
 * and then asks the same reload_offer_due that takes a bare start time.
 */
#include "shell/page_failure.h"

namespace novra::shell {

FailureResponse respond_to_failure(ProcessFailure failure, bool engine_recovers_page) {
  switch (failure) {
    case ProcessFailure::browser_exited:
      return FailureResponse::stop_program;
    case ProcessFailure::page_process_exited:
      return engine_recovers_page ? FailureResponse::engine_shows_error : FailureResponse::show_stopped_page;
    case ProcessFailure::page_unresponsive:
      return FailureResponse::watch_responsiveness;
    case ProcessFailure::frame_process_exited:
    case ProcessFailure::helper_process_exited:
      // The engine puts an error page into the frames concerned, or starts the helper again.
      return FailureResponse::nothing;
  }
  return FailureResponse::nothing;
}

bool reload_offer_due(std::optional<std::chrono::steady_clock::time_point> unresponsive_since,
                      std::chrono::steady_clock::time_point now) {
  // An empty start time ends the test before it is dereferenced; a stall of exactly 10 s is
  // already due.
  return unresponsive_since && now - *unresponsive_since >= kUnresponsiveGrace;
}

// Reports at 0, 5 and 10 s return false, false, true; one at 15 s returns false because the offer
// is made, and one at 24 s, 9 s later, starts a new stall.
bool UnresponsiveReports::report(std::chrono::steady_clock::time_point now) {
  // A longer silence means the page answered in between: this is a stall of its own.
  if (!last || now - *last > kReportGap || now < *last) {
    since = now;
    offered = false;
  }
  last = now;
  if (offered || !reload_offer_due(since, now)) return false;
  offered = true;
  return true;
}

StoppedPageText stopped_page_text(StoppedReason reason) {
  switch (reason) {
    case StoppedReason::page_not_answering:
      return {"The wallet is not answering",
              "The wallet page has not responded for a while. Reload it to start it again; anything "
              "it had not saved is lost.",
              "Reload"};
    case StoppedReason::page_process_ended:
      break;
  }
  return {"The wallet stopped",
          "The wallet page ended unexpectedly. Reload it to go on where it saved its state.", "Reload"};
}

}  // namespace novra::shell
