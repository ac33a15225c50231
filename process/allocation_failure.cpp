#include "process/allocation_failure.h"

#include <charconv>
#include <string_view>

#include "process/fatal_stop.h"

namespace novra {

void allocation_failed(std::size_t bytes) {
  // Room for the fixed text and the largest size_t; memory has run out, so no heap is used.
  constexpr std::string_view kBefore = "memory allocation of ";
  constexpr std::string_view kAfter = " bytes failed";
  char message[kBefore.size() + 20 + kAfter.size()];
  char* end = kBefore.copy(message, kBefore.size()) + message;
  end = std::to_chars(end, message + sizeof message, bytes).ptr;
  end += kAfter.copy(end, kAfter.size());
  fatal_stop(std::string_view(message, static_cast<std::size_t>(end - message)));
}

}  // namespace novra
