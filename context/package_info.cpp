/*
 * Assembles the package record from literals, parsing the version text first because the record
 * can take its version only from a successful parse.
 */
#include "context/package_info.h"

#include <string>

#include "process/fatal_stop.h"

namespace novra::context {

PackageInfo build_package_info() {
  auto version = web::parse_semver("1.0.0");
  if (!version) fatal_stop("invalid package version: " + version.error().message);
  return PackageInfo{
      .name = "NOVRA Wallet",
      .version = std::move(*version),
      .authors = "NOVRA",
      .description = "NOVRA Wallet",
      .package_name = "novra-wallet",
  };
}

}  // namespace novra::context
