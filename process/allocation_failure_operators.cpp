// The program's global allocation functions: the same as the library's, except that running
// out of memory is a fatal stop naming the size asked for, instead of a std::bad_alloc that
// would unwind through code with no way to carry on. The no-throw forms still answer null.
// Linked into the program (and the tests that check it), not into the libraries.

#include <cstdlib>
#include <new>

#include "process/allocation_failure.h"

namespace {

// As the standard's default: ask the installed new-handler, if any, to free memory and retry.
void* allocate(std::size_t bytes) noexcept {
  const std::size_t size = bytes == 0 ? 1 : bytes;
  for (;;) {
    if (void* memory = std::malloc(size)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

}  // namespace

void* operator new(std::size_t bytes) {
  if (void* memory = allocate(bytes)) return memory;
  novra::allocation_failed(bytes);
}

void* operator new[](std::size_t bytes) {
  if (void* memory = allocate(bytes)) return memory;
  novra::allocation_failed(bytes);
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return allocate(bytes);
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return allocate(bytes);
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete[](void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
