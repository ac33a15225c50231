#pragma once

// The edge between GTK's C callbacks and the program's C++: nothing may unwind through the
// toolkit, and the program has no way to carry on after a broken invariant.

#include <exception>
#include <string>

#include "process/fatal_stop.h"

namespace novra::platform {

template <typename Body>
auto guarded(const char* where, Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& error) {
    fatal_stop(std::string(where) + ": " + error.what());
  } catch (...) {
    fatal_stop(std::string(where) + ": unknown exception");
  }
}

}  // namespace novra::platform
