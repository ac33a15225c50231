// Where downloads are saved: the page's name made safe, and a numbered name when it is taken.

#include "platform/gtk/download_destination.h"

#include <gtest/gtest.h>

#include <set>

namespace novra::platform {
namespace {

TEST(DownloadDestination, PageNameInTheFolderNumberedWhenTaken) {
  const std::filesystem::path folder = "/home/u/Downloads";
  struct Case {
    const char* suggested;
    std::set<std::string> existing;
    const char* saved_as;
  };
  const Case cases[] = {
      {"wallet-backup.bin", {}, "wallet-backup.bin"},
      {"wallet-backup.bin", {"wallet-backup.bin"}, "wallet-backup (1).bin"},
      {"wallet-backup.bin", {"wallet-backup.bin", "wallet-backup (1).bin"}, "wallet-backup (2).bin"},
      {"backup", {"backup"}, "backup (1)"},
      {".keys", {".keys"}, ".keys (1)"},
      // A compressed archive keeps both its extensions; a long or odd inner part is the name's.
      {"x.tar.gz", {"x.tar.gz"}, "x (1).tar.gz"},
      {"dump.sql.ZST", {"dump.sql.ZST"}, "dump (1).sql.ZST"},
      {"wallet.backup.gz", {"wallet.backup.gz"}, "wallet.backup (1).gz"},
      {"v1.2.json", {"v1.2.json"}, "v1.2 (1).json"},
      {".tar.gz", {".tar.gz"}, ".tar (1).gz"},
      {"a..gz", {"a..gz"}, "a. (1).gz"},
      // A partial download holds its name as well.
      {"a.bin", {"a.bin.part"}, "a (1).bin"},
      // Never a path: separators cannot leave the folder, and folder names become a plain name.
      {"../../.bashrc", {}, ".._.._.bashrc"},
      {"a/b.txt", {}, "a_b.txt"},
      {"", {}, "download"},
      {"..", {}, "download"},
      {".", {"download"}, "download (1)"},
  };
  for (const Case& c : cases) {
    const auto saved = download_destination(folder, c.suggested, [&](const std::filesystem::path& path) {
      EXPECT_EQ(path.parent_path(), folder);
      return c.existing.contains(path.filename().string());
    });
    ASSERT_TRUE(saved) << c.suggested;
    EXPECT_EQ(*saved, folder / c.saved_as) << c.suggested;
  }
}

TEST(DownloadDestination, GivesUpWhenEveryNumberedNameIsTaken) {
  const auto saved = download_destination("/tmp", "a.bin", [](const std::filesystem::path&) { return true; });
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().message.find("a.bin"), std::string::npos) << saved.error().message;
}

}  // namespace
}  // namespace novra::platform
