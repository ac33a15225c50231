/*
 * Checks that build_package_info() gives the version as separate numbers, with empty pre-release
 * and build parts, next to the author, description and package name.
 */
#include "context/package_info.h"

#include <gtest/gtest.h>

namespace novra::context {
namespace {

TEST(PackageInfo, VersionIsParsedAsOneZeroZero) {
  const PackageInfo info = build_package_info();
  EXPECT_EQ(info.version.major, 1u);
  EXPECT_EQ(info.version.minor, 0u);
  EXPECT_EQ(info.version.patch, 0u);
  EXPECT_TRUE(info.version.pre_release.empty());
  EXPECT_TRUE(info.version.build.empty());
  EXPECT_EQ(info.authors, "NOVRA");
  EXPECT_EQ(info.description, "NOVRA Wallet");
  EXPECT_EQ(info.package_name, "novra-wallet");
}

}  // namespace
}  // namespace novra::context
