#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "process/fatal_stop.h"
#include "process/stack_overflow_report.h"

namespace novra::process {
namespace {

// Addresses of the calling thread's stack guard: a fault there is an overflow. Kept per
// thread so the handler reads them without locks or allocation.
struct GuardRange {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};
thread_local GuardRange guard_range;

// The reserve stack of one thread; given back to the system when the thread ends.
class ReserveStack {
 public:
  ~ReserveStack() {
    if (memory_ == nullptr) return;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(memory_, size_);
  }

  void install() {
    if (memory_ != nullptr) return;
    const long system_minimum = sysconf(_SC_MINSIGSTKSZ);
    size_ = std::max<std::size_t>(kOverflowReportStackBytes, system_minimum > 0 ? system_minimum : 0);
    void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) fatal_stop("no memory for the stack-overflow report's reserve stack");
    stack_t reserve{};
    reserve.ss_sp = memory;
    reserve.ss_size = size_;
    if (sigaltstack(&reserve, nullptr) != 0) {
      munmap(memory, size_);
      fatal_stop("sigaltstack failed");
    }
    memory_ = memory;
  }

 private:
  void* memory_ = nullptr;
  std::size_t size_ = 0;
};
thread_local ReserveStack reserve_stack;

GuardRange find_guard_range() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return {};
  void* stack_low = nullptr;
  std::size_t stack_size = 0;
  std::size_t guard_size = 0;
  pthread_attr_getstack(&attributes, &stack_low, &stack_size);
  pthread_attr_getguardsize(&attributes, &guard_size);
  pthread_attr_destroy(&attributes);
  // The main thread reports no guard, but the kernel refuses to grow its stack below the
  // lowest address; count a page on each side of the limit as the guard.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto low = reinterpret_cast<std::uintptr_t>(stack_low);
  return {low - std::max<std::uintptr_t>(guard_size, page), low + page};
}

void write_text(const char* text) {
  // Only async-signal-safe calls from here on; a short write is not retried.
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
}

extern "C" void on_segmentation_fault(int signal_number, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address >= guard_range.low && address < guard_range.high) {
    write_text("\nthread '");
    write_text(thread_report_name().data());
    write_text("' has overflowed its stack\n");
  }
  // Back to the default action; returning re-runs the faulting access, which then ends the
  // process with the signal's own status.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
}

}  // namespace

void prepare_thread_for_overflow_report() {
  guard_range = find_guard_range();
  reserve_stack.install();
}

void install_stack_overflow_report() {
  prepare_thread_for_overflow_report();
  struct sigaction action {};
  action.sa_sigaction = on_segmentation_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSEGV, &action, nullptr) != 0) fatal_stop("installing the stack-overflow report failed");
}

}  // namespace novra::process
