#pragma once

// A failure that leaves the program running, written to standard error for the one who reads
// its output.

#include <string_view>

namespace novra::platform::win32 {

void report_failure(std::string_view text);

}  // namespace novra::platform::win32
