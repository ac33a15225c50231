#pragma once

// The engine's web processes load the program's page bridge module (page_bridge_module/), which
// gives the bridge to the pages named here and to no other page: a window that a page opens
// shares its opener's web process but not its bridge.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace novra::platform {

// A module folder that check_module_folder took, by its path without symbolic links: the path
// that was checked is the one the engine is given, since a link on the way could be turned
// to another folder after the check.
class CheckedModuleFolder {
 public:
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit CheckedModuleFolder(std::filesystem::path path) : path_(std::move(path)) {}
  friend std::expected<CheckedModuleFolder, Error> check_module_folder(const std::filesystem::path& folder,
                                                                       std::string_view module_file,
                                                                       unsigned user_id);

  std::filesystem::path path_;
};

// The folder that holds the module: where the build put it when the running program lies in
// that build tree, else the installed one beside the program's lib/. An error when it is
// missing or could have been planted (see check_module_folder): the engine loads every module
// in it into every web process, so a planted one would run with each page.
std::expected<CheckedModuleFolder, Error> page_bridge_module_folder();

// Which folder a program at executable takes its module from, for a build tree at build_tree.
std::filesystem::path module_folder_for(const std::filesystem::path& executable,
                                        const std::filesystem::path& build_tree);

// The folder, with its symbolic links resolved, holds the module file and nothing else, and
// neither it, the file nor any folder above it could have been changed by another user: each
// is owned by root or by the user (user_id), and none is writable by group or others (a folder
// above may be, when its sticky bit keeps others from replacing what lies in it, as /tmp's does).
std::expected<CheckedModuleFolder, Error> check_module_folder(const std::filesystem::path& folder,
                                                              std::string_view module_file, unsigned user_id);

class BridgePages {
 public:
  // Loads the module into every web process of context, from folder.
  void attach(WebKitWebContext* context, const CheckedModuleFolder& folder);

  void add(WebKitWebView* web_view, std::vector<std::string> startup_scripts);
  void remove(WebKitWebView* web_view);

 private:
  static void on_initialise(WebKitWebContext* context, gpointer self);

  std::map<std::uint64_t, std::vector<std::string>> startup_scripts_;  // by page identifier
};

}  // namespace novra::platform
