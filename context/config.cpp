/*
 * Fills a default-constructed record from constants: the identity, one window, the content folder
 * and two icon paths. Every other field, the plugins group included, keeps the default from its
 * declaration.
 */
#include "context/config.h"

#include <string>
#include <utility>

#include "context/main_window.h"
#include "context/program_identity.h"

namespace novra::context {

Config build_config() {
  Config config;
  config.identity = IdentityConfig{
      .product_name = std::string(kProductName),
      .version = std::string(kProgramVersion),
      .identifier = std::string(kApplicationIdentifier),
  };
  config.app.windows.push_back(build_main_window_config());
  config.build.frontend_dist = ContentFolder{.path = "../dist"};
  config.bundle.icon = {"icons/icon.png", "icons/icon.ico"};
  return config;
}

}  // namespace novra::context
