/*
 * Assembles the dialog's message from fixed sentences, the engine's name and the download address.
 */
#include "shell/missing_runtime_dialog.h"

#include <string>

namespace novra::shell {

platform::ErrorDialog missing_runtime_dialog(std::string_view engine_name,
                                             std::string_view download_address) {
  std::string text = "Could not find the ";
  text += engine_name;
  text += ".\n\nMake sure it is installed or download it from ";
  text += download_address;
  text += "\n\nYou may have it installed on another user account, but it is not available for this one.\n";
  // The address is given again outside the text, so the link and the visible address must come
  // from the same argument.
  return {.title = "Error", .text = std::move(text), .link_address = std::string(download_address)};
}

}  // namespace novra::shell
