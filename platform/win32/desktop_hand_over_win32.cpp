#include "platform/win32/desktop_hand_over_win32.h"

#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"
#include "shell/hand_over_pace.h"
#include "shell/navigation_policy.h"

namespace novra::platform::win32 {

void hand_over_to_desktop(std::string_view address) {
  // Every window's pages share the one pace; windows live on the one thread.
  static shell::HandOverPace pace;
  if (!shell::is_hand_over_target(address)) return;
  const auto wide = to_wide(address);
  if (!wide || !pace.admit(shell::HandOverPace::Clock::now())) return;
  ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace novra::platform::win32
