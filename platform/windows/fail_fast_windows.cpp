#include "process/fatal_stop.h"

namespace novra {

// The fail-fast request with reason 7 (fatal application exit). mingw-w64 has no __fastfail
// intrinsic, so this is its documented form: interrupt 0x29 with the reason in ecx. The
// system ends the process at once; nothing runs after it.
void fail_fast() {
  constexpr unsigned kFatalAppExit = 7;
  asm volatile("int $0x29" : : "c"(kFatalAppExit) : "memory");
  __builtin_unreachable();
}

}  // namespace novra
