/*
 * Takes the focus away from host and gives it back, writing each stage into record. The activation
 * case uses a second window on the calling thread, where SetActiveWindow takes effect at once. The
 * other cases need a window on a thread of its own, so the change of foreground reaches host
 * through messages, and run_loop_until has to pump them before the focus is read.
 */
#include "tests/win32/standin/focus.h"

namespace standin {
namespace {

// Another program's window, on a thread (and so an input queue) of its own, until the holder goes.
class OtherProgramWindow {
 public:
  OtherProgramWindow() {
    thread_ = CreateThread(nullptr, 0, run, this, 0, &thread_id_);
    // run sets ready_ only after storing window_, so once this wait succeeds window() can be read
    // from the constructing thread.
    if (thread_ != nullptr) WaitForSingleObject(ready_, 10000);
  }
  ~OtherProgramWindow() {
    if (thread_ == nullptr) return;
    // WM_QUIT ends the GetMessageW loop in run, which then destroys the window itself, as only the
    // thread that created a window may destroy it.
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
  HWND window() const { return window_; }

 private:
  static DWORD WINAPI run(void* self_pointer) {
    auto* self = static_cast<OtherProgramWindow*>(self_pointer);
    self->window_ = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetEvent(self->ready_);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(self->window_);
    return 0;
  }
  HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window_ = nullptr;
  DWORD thread_id_ = 0;
  HANDLE thread_ = nullptr;
};

// Runs the program's message loop until `done` holds, for at most ten seconds.
template <typename Condition>
bool run_loop_until(Condition done) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    // Wakes after 50 ms even without a message, because done() may come true through another
    // thread's doing.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message{};
    // Empties the queue, since the wait above does not wake again for messages already seen.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace

void bring_back(const std::string& how, HWND host, HWND engine_window, json& record) {
  // The log's count runs over all steps, so only the difference belongs to this one.
  const int moves_before = log()["focus_moves"].get<int>();
  if (how == "activation") {
    HWND other = CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
                                 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetActiveWindow(other);
    record["focus_in_engine_before"] = GetFocus() == engine_window;
    SetActiveWindow(host);
    DestroyWindow(other);
  } else {
    const OtherProgramWindow other;
    if (how == "restore") {
      SendMessageW(host, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      record["minimised"] = IsIconic(host) != FALSE;
    }
    SetForegroundWindow(other.window());
    // The active window is kept per thread: host can still be active here after the foreground has
    // changed, until this thread handles its deactivation.
    record["other_program_in_front"] =
        run_loop_until([&] { return GetForegroundWindow() == other.window() && GetActiveWindow() != host; });
    record["focus_in_engine_before"] = GetFocus() == engine_window;
    if (how == "restore") {
      SendMessageW(host, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
      SetForegroundWindow(host);
    }
    // Waits for the focus to land on some window of this thread, not on the engine's, so that a
    // wrong target shows up in focus_in_engine below.
    record["back_in_front"] =
        run_loop_until([host] { return GetActiveWindow() == host && GetFocus() != nullptr; });
  }
  record["focus_in_engine"] = GetFocus() == engine_window;
  record["focus_moves"] = log()["focus_moves"].get<int>() - moves_before;
}

}  // namespace standin
