/*
 * Fills in the main window's record from constants. The address is parsed first, and a failure
 * ends in fatal_stop, because the result is dereferenced and moved from further down without
 * another test.
 */
#include "context/main_window.h"

#include <string>

#include "process/fatal_stop.h"
#include "web/url/url.h"

namespace novra::context {

WindowConfig build_main_window_config() {
  auto address = web::parse_url(kWalletServiceAddress);
  if (!address) fatal_stop("invalid main window address: " + address.error().message);

  WindowConfig window;
  window.label = "main";
  window.url = ExternalUrl{std::move(*address)};
  window.center = true;
  window.width = 1280.0;
  window.height = 800.0;
  window.min_width = 360.0;
  window.min_height = 600.0;
  window.title = "NOVRA Wallet";
  return window;
}

}  // namespace novra::context
