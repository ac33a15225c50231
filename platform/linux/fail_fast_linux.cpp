/*
 * Ends the process through SIGABRT, without running destructors or atexit handlers.
 */
#include <cstdlib>

#include "process/fatal_stop.h"

namespace novra {

void fail_fast() {
  std::abort();
}

}  // namespace novra
