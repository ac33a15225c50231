#pragma once

// The program's name, version and authorship, kept beside the configuration record for the
// shell's application-information queries.

#include <string>

#include "web/semver.h"

namespace novra::context {

struct PackageInfo {
  std::string name;
  web::SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The program's compiled-in package information. A version text that fails to parse is a
// fatal stop.
PackageInfo build_package_info();

}  // namespace novra::context
