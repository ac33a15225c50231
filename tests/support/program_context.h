#pragma once

// The program's own application context, built once per test program, for tests that need the
// registry of the program's groups or other parts of the real context.

#include "context/app_context.h"

namespace novra::test_support {

inline const context::AppContext& program_context() {
  static const context::AppContext context = context::build_app_context();
  return context;
}

}  // namespace novra::test_support
