// Where the web-process module is taken from, and the folders it is refused from.

#include "platform/gtk/page_bridge_module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace novra::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kModule = "module.so";

TEST(PageBridgeModule, BuildTreeOnlyForAProgramInsideIt) {
  EXPECT_EQ(module_folder_for("/b/build/src/novra-wallet", "/b/build"),
            "/b/build/lib/novra-wallet/web-extensions");
  EXPECT_EQ(module_folder_for("/b/build/tests/gtk/some_test", "/b/build"),
            "/b/build/lib/novra-wallet/web-extensions");
  // A program beside the tree, or in a folder whose name only starts like it, is an installed one.
  EXPECT_EQ(module_folder_for("/usr/bin/novra-wallet", "/b/build"), "/usr/lib/novra-wallet/web-extensions");
  EXPECT_EQ(module_folder_for("/b/build-old/bin/novra-wallet", "/b/build"),
            "/b/build-old/lib/novra-wallet/web-extensions");
  EXPECT_EQ(module_folder_for("/opt/x/bin/novra-wallet", ""), "/opt/x/lib/novra-wallet/web-extensions");
}

class ModuleFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "novra-module-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "lib" / "web-extensions";
    fs::create_directories(folder_);
    fs::permissions(root_ / "lib", fs::perms(0755));
    fs::permissions(folder_, fs::perms(0755));
    std::ofstream(folder_ / kModule) << "module";
    fs::permissions(folder_ / kModule, fs::perms(0644));
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string refusal() const {
    auto checked = check_module_folder(folder_, kModule, geteuid());
    return checked ? "" : checked.error().message;
  }

  fs::path root_;
  fs::path folder_;
};

TEST_F(ModuleFolder, TakesAModuleAloneInFoldersOnlyItsUserCanChange) {
  EXPECT_EQ(refusal(), "");
  TearDown();  // each case below arranges a fresh tree

  struct Case {
    const char* what;
    std::function<void(const fs::path& root, const fs::path& folder)> arrange;
    const char* refused;  // part of the refusal
  };
  const Case cases[] = {
      {"a second module", [](auto&, auto& folder) { std::ofstream(folder / "planted.so") << "x"; },
       "holds planted.so beside the module; the module must be alone in its folder"},
      {"a hidden file", [](auto&, auto& folder) { std::ofstream(folder / ".planted.so") << "x"; },
       "holds .planted.so beside the module"},
      {"no module", [](auto&, auto& folder) { fs::remove(folder / kModule); }, "is missing from"},
      {"no folder", [](auto&, auto& folder) { fs::remove_all(folder); }, "No such file or directory"},
      {"a folder others may write", [](auto&, auto& folder) { fs::permissions(folder, fs::perms(0777)); },
       "web-extensions is writable by other users"},
      {"a sticky folder others may write",
       [](auto&, auto& folder) { fs::permissions(folder, fs::perms(01777)); },
       "web-extensions is writable by other users"},
      {"a folder its group may write", [](auto&, auto& folder) { fs::permissions(folder, fs::perms(0775)); },
       "web-extensions is writable by other users"},
      {"a folder above others may write",
       [](auto& root, auto&) { fs::permissions(root / "lib", fs::perms(0757)); },
       "lib is writable by other users"},
      {"a module others may write",
       [](auto&, auto& folder) { fs::permissions(folder / kModule, fs::perms(0666)); },
       "module.so is writable by other users"},
      {"a module that is a link",
       [](auto&, auto& folder) {
         fs::rename(folder / kModule, folder / ".." / "real.so");
         fs::create_symlink("../real.so", folder / kModule);
       },
       "module.so is not a plain file"},
  };
  for (const Case& test : cases) {
    SetUp();
    test.arrange(root_, folder_);
    EXPECT_NE(refusal().find(test.refused), std::string::npos) << test.what << ": " << refusal();
    TearDown();
  }

  // A sticky folder above, as /tmp is, keeps others from replacing what lies in it.
  SetUp();
  fs::permissions(root_ / "lib", fs::perms(01777));
  EXPECT_EQ(refusal(), "");
}

TEST_F(ModuleFolder, TheEngineIsGivenTheFolderThatWasChecked) {
  // A link in a folder that others may write: they could turn it to a folder of their own once
  // the check has passed, so what is checked and given on is where the link led at the time.
  const fs::path shared = root_ / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(0777));
  fs::create_directory_symlink(root_ / "lib", shared / "lib");
  const auto checked = check_module_folder(shared / "lib" / "web-extensions", kModule, geteuid());
  ASSERT_TRUE(checked) << checked.error().message;
  EXPECT_EQ(checked->path(), fs::canonical(folder_));

  fs::create_directories(root_ / "planted" / "web-extensions");
  std::ofstream(root_ / "planted" / "web-extensions" / kModule) << "planted";
  // Turned to a folder that fails the check, the link is refused by where it leads.
  fs::remove(shared / "lib");
  fs::create_directory_symlink(root_ / "planted", shared / "lib");
  fs::permissions(root_ / "planted", fs::perms(0777));
  const auto turned = check_module_folder(shared / "lib" / "web-extensions", kModule, geteuid());
  ASSERT_FALSE(turned);
  EXPECT_NE(turned.error().message.find((fs::canonical(root_) / "planted").string() +
                                        " is writable by other users"),
            std::string::npos)
      << turned.error().message;
}

TEST_F(ModuleFolder, RefusesWhatAnotherUserOwns) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kOther = 65534;
  // Root of a user namespace that maps no other user (the isolation run's, for an ordinary user)
  // cannot either.
  if (chown(folder_.c_str(), kOther, static_cast<gid_t>(-1)) != 0) {
    if (errno == EINVAL) GTEST_SKIP() << "user 65534 is not mapped in this user namespace";
    FAIL() << "chown: " << std::strerror(errno);
  }
  EXPECT_NE(refusal().find("web-extensions is owned by user 65534"), std::string::npos) << refusal();
  ASSERT_EQ(chown(folder_.c_str(), 0, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chown((folder_ / kModule).c_str(), kOther, static_cast<gid_t>(-1)), 0);
  EXPECT_NE(refusal().find("module.so is owned by user 65534"), std::string::npos) << refusal();
}

}  // namespace
}  // namespace novra::platform
