#pragma once

#include <cstddef>

namespace novra {

// An allocation that cannot be satisfied ends the process through the fatal stop with
// "memory allocation of {bytes} bytes failed". The report is formatted without allocating.
// The program's operator new (allocation_failure_operators.cpp) calls it in place of throwing.
[[noreturn]] void allocation_failed(std::size_t bytes);

}  // namespace novra
