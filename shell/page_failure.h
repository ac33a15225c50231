#pragma once

// What a window does when the engine process behind its page fails: which processes' failures
// the program answers and how, when a page that stops answering is offered a reload, and the
// words of the program's own page that stands in for a page whose process is gone.

#include <chrono>
#include <optional>
#include <string_view>

namespace novra::shell {

// The engine's report of a failed process, in the kinds its process model tells apart.
enum class ProcessFailure {
  browser_exited,         // the process every web view of the program hangs on
  page_process_exited,    // the process of the window's top-level page, for any reason
  page_unresponsive,      // that process is alive but does not answer
  frame_process_exited,   // a process of some of the page's frames only
  helper_process_exited,  // a process the engine restarts itself (utility, GPU, sandbox, unknown)
};

enum class FailureResponse {
  stop_program,          // nothing can be shown any more: the one fatal stop
  engine_shows_error,    // the engine has put its own error page in the view, and its reload works
  show_stopped_page,     // the program's own page, whose Reload loads the page again
  watch_responsiveness,  // offer a reload once the page has not answered for a while
  nothing,               // the engine recovers by itself and the page stays
};

// How a window answers a failure. engine_recovers_page: whether the engine itself replaces a
// page whose process has gone with an error page that reloads (one engine does; the other leaves
// the view blank and deaf to keys).
FailureResponse respond_to_failure(ProcessFailure failure, bool engine_recovers_page);

// How long a page may go without answering before the window offers to reload it: a wallet may
// sign or derive keys for a few seconds, so a short stall is no fault.
inline constexpr std::chrono::seconds kUnresponsiveGrace{10};

// Whether a page that has not answered since unresponsive_since (none: it answers) is now due
// for the reload offer.
bool reload_offer_due(std::optional<std::chrono::steady_clock::time_point> unresponsive_since,
                      std::chrono::steady_clock::time_point now);

// Reports that repeat while a page does not answer, and stop once it does: the time the stall
// began, kept while the reports come closer together than kReportGap.
inline constexpr std::chrono::seconds kReportGap{8};
struct UnresponsiveReports {
  std::optional<std::chrono::steady_clock::time_point> since;
  std::optional<std::chrono::steady_clock::time_point> last;
  bool offered = false;

  // Notes one report at now; true when this report is the one that makes the offer.
  bool report(std::chrono::steady_clock::time_point now);
};

// The program's own page for a window whose page has stopped.
struct StoppedPageText {
  std::string_view heading;
  std::string_view detail;
  std::string_view reload_label;
};
enum class StoppedReason { page_process_ended, page_not_answering };
StoppedPageText stopped_page_text(StoppedReason reason);

}  // namespace novra::shell
