#include <cstring>

#include "process/os_error.h"

namespace novra::process {

std::string describe_os_error(int code) {
  char buffer[256];
  // The GNU strerror_r returns a pointer that may or may not be buffer; it is thread-safe.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(code) + ")";
}

}  // namespace novra::process
