#include "context/package_info.h"

#include <gtest/gtest.h>

#include "context/program_identity.h"

namespace novra::context {
namespace {

// The project's version reads as a plain release version.
TEST(PackageInfo, VersionIsTheProjectVersion) {
  const PackageInfo info = build_package_info();
  EXPECT_EQ(info.version.to_string(), kProgramVersion);
  EXPECT_TRUE(info.version.pre_release.empty());
  EXPECT_TRUE(info.version.build.empty());
  EXPECT_EQ(info.name, kProductName);
  EXPECT_EQ(info.authors, kAuthors);
  EXPECT_EQ(info.package_name, kPackageName);
}

}  // namespace
}  // namespace novra::context
