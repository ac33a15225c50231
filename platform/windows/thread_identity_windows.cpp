/*
 * Gives a thread the name that debuggers, fatal-stop reports and the stack-overflow handler read,
 * and remembers which thread is the main one. The handler finds the name through a TLS slot whose
 * index install_overflow_report publishes once. A thread named before that call has nothing in the
 * slot and is reported as "<unnamed>" unless it is named again.
 */
#include "platform/windows/thread_identity_windows.h"

#include <atomic>

#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"
#include "process/fatal_stop.h"

namespace novra::platform::win32 {
namespace {

// The overflow handler runs with a few kilobytes of stack at most: it reads the thread's name
// from a system TLS slot (no allocation, unlike the compiler's emulated thread_local) and
// writes fixed pieces without formatting.
std::atomic<DWORD> overflow_name_slot{TLS_OUT_OF_INDEXES};
// Zero is no thread's id, so is_main_thread is false everywhere until remember_main_thread has
// run.
std::atomic<DWORD> main_thread_id{0};

void write_to_stderr(std::string_view text) {
  const HANDLE error_stream = GetStdHandle(STD_ERROR_HANDLE);
  if (error_stream == nullptr || error_stream == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error_stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

LONG CALLBACK report_stack_overflow(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
  const DWORD slot = overflow_name_slot.load(std::memory_order_relaxed);
  const auto* name =
      slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<const std::string_view*>(TlsGetValue(slot));
  write_to_stderr("\nthread '");
  write_to_stderr(name != nullptr ? *name : std::string_view("<unnamed>"));
  write_to_stderr("' has overflowed its stack\n");
  return EXCEPTION_CONTINUE_SEARCH;
}

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// Not every Windows 10 build exports SetThreadDescription, so it is looked up, not linked.
void describe_thread_to_debuggers(std::string_view name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set_description = reinterpret_cast<SetThreadDescriptionFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set_description == nullptr) return;
  if (auto wide = to_wide(name)) set_description(GetCurrentThread(), wide->c_str());
}

}  // namespace

void install_overflow_report() {
  DWORD expected = TLS_OUT_OF_INDEXES;
  const DWORD slot = TlsAlloc();
  if (slot == TLS_OUT_OF_INDEXES) fatal_stop("no thread-local slot for the stack-overflow report");
  // The exchange succeeds for one caller only. A later or racing caller finds a slot already
  // published, frees its own and returns, so the handler is not registered twice.
  if (!overflow_name_slot.compare_exchange_strong(expected, slot)) {
    TlsFree(slot);
    return;
  }
  // The nonzero first argument puts this handler at the front of the vectored handlers.
  if (AddVectoredExceptionHandler(1, report_stack_overflow) == nullptr)
    fatal_stop("installing the stack-overflow report failed");
  keep_stack_for_overflow_report();
}

void keep_stack_for_overflow_report() {
  // The call writes the previous guarantee back through its argument, so it needs a variable of
  // its own and not the constant.
  ULONG guarantee = kOverflowReportStackBytes;
  SetThreadStackGuarantee(&guarantee);
}

void name_current_thread(std::string_view name) {
  set_thread_report_name(name);
  describe_thread_to_debuggers(name);
  // The slot stores only a pointer, so the view it points to must last as long as the thread. The
  // characters behind the view still belong to the caller.
  thread_local std::string_view overflow_name;
  overflow_name = name;
  if (const DWORD slot = overflow_name_slot.load(); slot != TLS_OUT_OF_INDEXES)
    TlsSetValue(slot, &overflow_name);
}

void remember_main_thread() {
  main_thread_id.store(GetCurrentThreadId());
}

bool is_main_thread() {
  return main_thread_id.load() == GetCurrentThreadId();
}

}  // namespace novra::platform::win32
