/*
 * Writes one prefixed line to standard error and flushes it; the text needs no terminator.
 */
#include "platform/win32/failure_report_win32.h"

#include <cstdio>

namespace novra::platform::win32 {

void report_failure(std::string_view text) {
  std::fprintf(stderr, "novra-wallet: %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

}  // namespace novra::platform::win32
