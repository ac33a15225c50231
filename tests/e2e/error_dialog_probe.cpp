// Shows the platform's missing-engine dialog as the shell would and exits 0 once it is
// dismissed. The engine is linked into the program, so the end-to-end tests have no other
// way to bring the dialog up.

#include "platform/platform.h"

int main() {
  auto platform = novra::platform::make_platform();
  const std::string address(platform->engine_download_address());
  const std::string name(platform->engine_name());
  platform->show_error_dialog({
      .title = "Error",
      .text = "Could not find the " + name + " runtime.\n\nMake sure it is installed or download it from " +
              address + "\n\nYou may have it installed on another user account, but it is not available for this one.\n",
      .link_address = address,
  });
  return 0;
}
