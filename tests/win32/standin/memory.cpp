/*
 * Reads the process's current or peak working set, and measures a call by how far it lifts the
 * peak, which never falls by itself.
 */
#include "tests/win32/standin/memory.h"

#include <cstring>
// clang-format off
#include <psapi.h>
// clang-format on

namespace standin {

SIZE_T resident(bool peak) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

std::size_t peak_growth(const std::function<void()>& run) {
  // With a peak of 300 MiB and 180 MiB resident, the ballast is 121 MiB, lifting the process just
  // past its old peak.
  const SIZE_T ballast_size = resident(true) - resident(false) + (SIZE_T{1} << 20);
  void* ballast = VirtualAlloc(nullptr, ballast_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  // Committed pages become resident only when touched.
  if (ballast != nullptr) std::memset(ballast, 1, ballast_size);
  const SIZE_T before = resident(true);
  run();
  const SIZE_T after = resident(true);
  if (ballast != nullptr) VirtualFree(ballast, 0, MEM_RELEASE);
  return after > before ? after - before : 0;
}

}  // namespace standin
