// Starts a program under the debugging API and reports, one fact a line, what a test needs
// to see of it: the stack reservation of each thread it starts (with the thread's
// description), its top-level windows at the moment it requests a fail-fast ending, and
// how it ended. The program's standard error is the probe's.
//
// Usage: novra_wine_probe <seconds> <program> [arguments...]
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

namespace {

constexpr DWORD kFailFastCode = 0xC0000409;  // STATUS_STACK_BUFFER_OVERRUN, raised by a fail-fast request

struct ThreadRecord {
  SIZE_T reserved = 0;
};

// The size of the address range reserved for a thread's stack: from the allocation that
// holds its stack limit up to its stack base.
SIZE_T stack_reservation(HANDLE process, void* thread_block) {
  NT_TIB tib{};
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, thread_block, &tib, sizeof tib, &read) || read != sizeof tib) return 0;
  MEMORY_BASIC_INFORMATION region{};
  const auto* inside = static_cast<const char*>(tib.StackLimit) - 1;
  if (VirtualQueryEx(process, inside, &region, sizeof region) == 0) return 0;
  return static_cast<SIZE_T>(static_cast<const char*>(tib.StackBase) -
                             static_cast<const char*>(region.AllocationBase));
}

// The handles of debug events may lack the right to read a description; a handle of our own
// has it.
std::string thread_description(DWORD thread_id) {
  const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread_id);
  if (thread == nullptr) return "";
  using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto get_description = reinterpret_cast<GetThreadDescriptionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (get_description == nullptr) {
    CloseHandle(thread);
    return "";
  }
  wchar_t* description = nullptr;
  const HRESULT described = get_description(thread, &description);
  CloseHandle(thread);
  if (FAILED(described) || description == nullptr) return "";
  char utf8[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, description, -1, utf8, sizeof utf8 - 1, nullptr, nullptr);
  LocalFree(description);
  return utf8;
}

std::string utf8(const wchar_t* text) {
  char buffer[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
  return buffer;
}

struct WindowSearch {
  DWORD process_id;
  int count;
};

BOOL CALLBACK report_window(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<WindowSearch*>(search_address);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id) return TRUE;
  wchar_t title[256] = {};
  wchar_t class_name[256] = {};
  GetWindowTextW(window, title, 256);
  GetClassNameW(window, class_name, 256);
  RECT client{};
  GetClientRect(window, &client);
  RECT outer{};
  GetWindowRect(window, &outer);
  // The process is stopped, so nothing here may send it a message.
  std::printf("window class=%s title=%s visible=%d client=%ldx%ld outer=%ld,%ld,%ld,%ld\n",
              utf8(class_name).c_str(), utf8(title).c_str(), IsWindowVisible(window) ? 1 : 0, client.right,
              client.bottom, outer.left, outer.top, outer.right, outer.bottom);
  ++search->count;
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: novra_wine_probe <seconds> <program> [arguments...]\n");
    return 2;
  }
  const DWORD limit_ms = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10) * 1000);
  std::wstring command_line;
  for (int index = 2; index < argc; ++index) {
    if (index > 2) command_line += L' ';
    command_line += L'"';
    command_line += argv[index];
    command_line += L'"';
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[2], command_line.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                      nullptr, &startup, &process)) {
    std::printf("start failed %lu\n", GetLastError());
    return 3;
  }
  std::fflush(stdout);

  std::map<DWORD, ThreadRecord> threads;
  const ULONGLONG deadline = GetTickCount64() + limit_ms;
  while (true) {
    if (GetTickCount64() > deadline) {
      std::printf("timeout\n");
      TerminateProcess(process.hProcess, 1);
      return 4;
    }
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, 100)) continue;
    DWORD continue_status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
        threads[event.dwThreadId] = {
            stack_reservation(process.hProcess, event.u.CreateProcessInfo.lpThreadLocalBase)};
        break;
      case CREATE_THREAD_DEBUG_EVENT:
        threads[event.dwThreadId] = {
            stack_reservation(process.hProcess, event.u.CreateThread.lpThreadLocalBase)};
        break;
      case EXIT_THREAD_DEBUG_EVENT: {
        const ThreadRecord& record = threads[event.dwThreadId];
        std::printf("thread ended description=%s reserved=%llu\n",
                    thread_description(event.dwThreadId).c_str(),
                    static_cast<unsigned long long>(record.reserved));
        threads.erase(event.dwThreadId);
        break;
      }
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT: {
        const DWORD code = event.u.Exception.ExceptionRecord.ExceptionCode;
        if (code == EXCEPTION_BREAKPOINT) break;  // the loader's own, at start
        continue_status = DBG_EXCEPTION_NOT_HANDLED;
        if (code != kFailFastCode) break;
        std::printf(
            "fail-fast reason=%llu first-chance=%lu thread=%s\n",
            static_cast<unsigned long long>(event.u.Exception.ExceptionRecord.ExceptionInformation[0]),
            event.u.Exception.dwFirstChance, thread_description(event.dwThreadId).c_str());
        // The process is stopped here: its windows are as the program left them.
        RECT work_area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
        std::printf("work-area %ld,%ld,%ld,%ld\n", work_area.left, work_area.top, work_area.right,
                    work_area.bottom);
        WindowSearch search{process.dwProcessId, 0};
        EnumWindows(report_window, reinterpret_cast<LPARAM>(&search));
        std::printf("windows %d\n", search.count);
        break;
      }
      case EXIT_PROCESS_DEBUG_EVENT:
        std::printf("exit code=0x%08lx\n", event.u.ExitProcess.dwExitCode);
        std::fflush(stdout);
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        return 0;
      default:
        break;
    }
    std::fflush(stdout);
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continue_status);
  }
}
