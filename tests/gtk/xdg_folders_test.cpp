// The XDG rules for the profile's base folder and the download folder: relative paths are
// ignored in favour of the home folder.

#include "platform/gtk/xdg_folders.h"

#include <gtest/gtest.h>

namespace novra::platform {
namespace {

using Text = std::optional<std::string_view>;
using Folder = std::optional<std::filesystem::path>;

// The variable wins whenever it is absolute. Otherwise the suffix is joined to the home folder, so
// "relative/data" with home "/home/u" gives "/home/u/.local/share".
TEST(XdgFolders, BaseFolderIsTheVariableOnlyWhenAbsolute) {
  struct Case {
    Text variable;
    Text home;
    Folder expected;
  };
  // An empty variable counts as unset, and a tilde is not expanded, so "~/data" is just another
  // relative path. An absolute variable needs no home at all. When neither value is absolute the
  // result is no folder, never one that depends on the working directory.
  const Case cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg"},
      {std::nullopt, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/data", "/home/u", "/home/u/.local/share"},
      {"./data", "/home/u", "/home/u/.local/share"},
      {"~/data", "/home/u", "/home/u/.local/share"},
      {"/data/xdg", std::nullopt, "/data/xdg"},
      {"relative", "relative-home", std::nullopt},
      {std::nullopt, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xdg_base_folder(c.variable, c.home, ".local/share"), c.expected)
        << c.variable.value_or("(unset)") << " with home " << c.home.value_or("(unset)");
  }
}

TEST(XdgFolders, DownloadFolderFallsBackToHomeWhenRelative) {
  struct Case {
    Text download;
    Text home;
    Folder expected;
  };
  // The fallback is the home folder itself, with nothing appended. A relative home is refused as
  // well, so "Downloads" with home "home" gives no folder.
  const Case cases[] = {
      {"/home/u/Downloads", "/home/u", "/home/u/Downloads"},
      {std::nullopt, "/home/u", "/home/u"},
      {"Downloads", "/home/u", "/home/u"},
      {"", "/home/u", "/home/u"},
      {"Downloads", "home", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(download_folder_or_home(c.download, c.home), c.expected) << c.download.value_or("(unset)");
  }
}

}  // namespace
}  // namespace novra::platform
