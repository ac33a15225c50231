// Shows the missing-engine dialog exactly as the shell builds it, through the GTK platform,
// and exits 0 once it is dismissed. The engine is linked into the program, so the
// end-to-end tests have no other way to bring the dialog up.

#include "platform/platform.h"
#include "shell/missing_runtime_dialog.h"

int main() {
  auto platform = novra::platform::make_platform();
  platform->show_error_dialog(
      novra::shell::missing_runtime_dialog(platform->engine_name(), platform->engine_download_address()));
  return 0;
}
