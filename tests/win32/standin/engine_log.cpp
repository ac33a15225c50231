#include "tests/win32/standin/engine_log.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace standin {

json& log() {
  static json record = {{"focus_moves", 0},
                        {"parent_moves", 0},
                        {"bulk_no_reply_answers", 0},
                        {"web_views", json::array()},
                        {"executed_scripts", json::array()},
                        {"steps", json::array()}};
  return record;
}

void save_log() {
  const char* path = std::getenv("NOVRA_STANDIN_LOG");
  if (path == nullptr) return;
  // Rewrites the whole file, so a later save replaces an earlier one.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << log().dump(2) << '\n';
}

json& web_view_record(std::size_t index) {
  return log()["web_views"][index];
}

std::size_t add_web_view_record() {
  log()["web_views"].push_back({{"settings", json::array()},
                                {"filters", json::array()},
                                {"scripts", json::array()},
                                {"navigations", json::array()},
                                {"bounds", json::array()},
                                {"closed", false}});
  return log()["web_views"].size() - 1;
}

std::optional<std::size_t> current_step;
std::optional<std::size_t> last_step;

json& step_record(std::size_t index) {
  return log()["steps"][index];
}

// Without the variable the newest behaviour applies; text that is not a number becomes 0 and
// counts as old.
int settings_version() {
  const char* limit = std::getenv("NOVRA_STANDIN_SETTINGS_VERSION");
  return limit != nullptr ? std::atoi(limit) : 9;
}

bool start_is(std::string_view variant) {
  const char* start = std::getenv("NOVRA_STANDIN_START");
  return start != nullptr && std::string_view(start) == variant;
}

DeferralCounts deferrals;

}  // namespace standin
