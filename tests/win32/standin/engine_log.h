#pragma once

// What the stand-in writes down of a run (NOVRA_STANDIN_LOG): what the program asked of the
// engine, one record per web view it made, and one per scenario step with what the program
// made of it; and the variants of the engine the test asks for.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace standin {

using nlohmann::json;

json& log();
void save_log();

// The record of the web view made index-th (the program's main one first): its host window,
// bounds, settings, filters, scripts, navigations and whether it was closed.
json& web_view_record(std::size_t index);
// A record for a web view about to be made; its index.
std::size_t add_web_view_record();

// The step being replayed, to which the program's answers are logged.
extern std::optional<std::size_t> current_step;
// The step replayed last: what happens between it and the next (a posted close) is its doing.
extern std::optional<std::size_t> last_step;
json& step_record(std::size_t index);

// An older runtime (NOVRA_STANDIN_SETTINGS_VERSION below 9) offers neither the filters with
// request source kinds nor the switch for external drops.
int settings_version();

// How the engine's start goes, from NOVRA_STANDIN_START: "close" (the user closes the window
// while the engine starts), "environment_without_interface" (the object handed over as the
// environment does not answer for its interface), "drop_switch_fails" (the switch for external
// drops fails).
bool start_is(std::string_view variant);

// Requests whose deferral the program took and has not completed, and how they ended.
struct DeferralCounts {
  long outstanding = 0;
  long most_outstanding = 0;
  long settled = 0;          // completed with an answer
  long sent_to_network = 0;  // completed without one: the engine would send the request on
  long alive_requests = 0;   // request objects the program still holds
};
extern DeferralCounts deferrals;

}  // namespace standin
