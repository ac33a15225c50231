/*
 * Shows native dialogs for an error and for a two-way question, and opens web addresses. Both
 * dialogs look up the task dialog function on each call and use a plain message box when it is
 * absent. For an error, the link address is turned into markup inside the text; a click on it
 * arrives in the dialog's callback, which hands the address to the same checked opener that other
 * code calls.
 */
#include "platform/win32/error_dialog_win32.h"

#include <string>

#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {
namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog lives in version 6 of the common controls, which the manifest selects;
// looked up so that a missing one degrades to a message box instead of a failed start.
TaskDialogIndirectFunction find_task_dialog() {
  // A copy already in the process is preferred. One loaded here is never freed, so the returned
  // function pointer stays valid.
  HMODULE common_controls = GetModuleHandleW(L"comctl32.dll");
  if (common_controls == nullptr) common_controls = LoadLibraryW(L"comctl32.dll");
  if (common_controls == nullptr) return nullptr;
  return reinterpret_cast<TaskDialogIndirectFunction>(
      reinterpret_cast<void*>(GetProcAddress(common_controls, "TaskDialogIndirect")));
}

// The task dialog's markup for a link: <a href="address">address</a>, in place of the
// first occurrence of the address in the text.
std::wstring with_link(std::wstring text, const std::wstring& address) {
  if (address.empty()) return text;
  const std::size_t at = text.find(address);
  if (at == std::wstring::npos) return text;
  text.replace(at, address.size(), L"<a href=\"" + address + L"\">" + address + L"</a>");
  return text;
}

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  // The dialog stays open while the browser shows the page. A C callback: nothing may escape.
  try {
    // With this notification lparam points to the href text of the clicked link; with others it
    // means something else.
    if (notification == TDN_HYPERLINK_CLICKED)
      open_web_address(to_utf8(reinterpret_cast<const wchar_t*>(lparam)));
  } catch (...) {
  }
  // For a pressed button S_OK lets the dialog close; S_FALSE would keep it open.
  return S_OK;
}

bool is_web_address(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

}  // namespace

void show_task_dialog(const ErrorDialog& dialog) {
  // Text that can't be converted falls back to a default, so the dialog still appears. An empty
  // address leaves the text without a link.
  const std::wstring title = to_wide(dialog.title).value_or(L"Error");
  const std::wstring address = to_wide(dialog.link_address).value_or(L"");
  const std::wstring plain_text = to_wide(dialog.text).value_or(L"");
  const std::wstring text = with_link(plain_text, address);

  const auto task_dialog_indirect = find_task_dialog();
  if (task_dialog_indirect == nullptr) {
    // A message box would show the link markup literally, so it gets the text without it.
    MessageBoxW(nullptr, plain_text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = nullptr;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = text.c_str();
  config.pfCallback = on_dialog_event;
  int pressed = 0;
  task_dialog_indirect(&config, &pressed, nullptr, nullptr);
}

bool ask_task_dialog(HWND owner, std::string_view heading, std::string_view text, std::string_view accept,
                     std::string_view decline) {
  const std::wstring title = to_wide(heading).value_or(L"");
  const std::wstring content = to_wide(text).value_or(L"");
  const std::wstring yes = to_wide(accept).value_or(L"OK");
  const std::wstring no = to_wide(decline).value_or(L"Cancel");
  const auto task_dialog_indirect = find_task_dialog();
  // The message box has its own fixed buttons, so the accept and decline labels are not shown
  // there.
  if (task_dialog_indirect == nullptr)
    return MessageBoxW(owner, content.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
  // Both ids stay clear of the system's own, such as IDCANCEL (2), which Esc reports.
  constexpr int kAccept = 100;
  constexpr int kDecline = 101;
  const TASKDIALOG_BUTTON buttons[] = {{kAccept, yes.c_str()}, {kDecline, no.c_str()}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszMainInstruction = title.c_str();
  config.pszContent = content.c_str();
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = kAccept;
  int pressed = 0;
  // Only 100 counts as consent: Esc gives 2, the second button 101, and a failed call is false
  // whatever pressed holds.
  return SUCCEEDED(task_dialog_indirect(&config, &pressed, nullptr, nullptr)) && pressed == kAccept;
}

void open_web_address(std::string_view address) {
  if (!is_web_address(address)) return;
  const auto wide = to_wide(address);
  if (!wide) return;
  ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace novra::platform::win32
