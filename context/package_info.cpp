#include "context/package_info.h"

#include <string>

#include "context/program_identity.h"
#include "process/fatal_stop.h"

namespace novra::context {

PackageInfo build_package_info() {
  auto version = web::parse_semver(kProgramVersion);
  if (!version) fatal_stop("invalid package version: " + version.error().message);
  return PackageInfo{
      .name = std::string(kProductName),
      .version = std::move(*version),
      .authors = std::string(kAuthors),
      .description = std::string(kProductName),
      .package_name = std::string(kPackageName),
  };
}

}  // namespace novra::context
