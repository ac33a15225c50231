#include "process/fatal_stop.h"

#include <cstdio>
#include <string>

namespace novra {
namespace {

// Fixed capacity so that naming a thread never allocates and a report can be written
// from any state.
constexpr std::size_t kMaxThreadNameLength = 63;
thread_local char current_thread_name[kMaxThreadNameLength + 1] = "unnamed";

}  // namespace

void set_thread_report_name(std::string_view name) {
  const std::size_t length = name.size() < kMaxThreadNameLength ? name.size() : kMaxThreadNameLength;
  name.copy(current_thread_name, length);
  current_thread_name[length] = '\0';
}

std::string_view thread_report_name() {
  return current_thread_name;
}

void fatal_stop(std::string_view message, std::source_location where) {
  std::fprintf(stderr, "thread '%s' stopped at %s:%u: %.*s\n", current_thread_name, where.file_name(),
               static_cast<unsigned>(where.line()), static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  fail_fast();
}

}  // namespace novra
