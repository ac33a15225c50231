// The process entry of the windowed program: the run-time library calls wWinMain, which
// prepares the main thread and hands over to the program's main.
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/text_windows.h"
#include "platform/windows/thread_identity_windows.h"
#include "platform/windows/windows_api.h"

extern "C" int novra_call_program_main(int argc, char** argv);

namespace {

struct LocalFreeDeleter {
  void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

// The command line split by the usual Windows rules, as UTF-8. Nothing in the program
// interprets it; main receives it in the customary form.
std::vector<std::string> command_line_arguments() {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreeDeleter> split(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  if (split == nullptr) return arguments;
  for (int index = 0; index < count; ++index)
    arguments.push_back(novra::platform::win32::to_utf8(split.get()[index]));
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  novra::platform::win32::remember_main_thread();
  novra::platform::win32::install_overflow_report();
  novra::platform::win32::name_current_thread("main");

  std::vector<std::string> arguments = command_line_arguments();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  novra_call_program_main(static_cast<int>(arguments.size()), argv.data());
  // main does not come back in a normal run; when it does, returning runs the run-time
  // library's clean-up once and the process exits with status 0.
  return 0;
}
