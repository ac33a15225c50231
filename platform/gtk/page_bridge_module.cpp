/*
 * Works out where the page bridge module lies, refuses that folder if another user could have
 * altered it, and tells each new web process which pages get the bridge. page_bridge_module_folder
 * picks a path and passes it through check_module_folder, whose CheckedModuleFolder is what attach
 * takes. From then on the engine's signal leads to on_initialise, which packs whatever
 * startup_scripts_ holds at that moment, so a page has to be added before its web process starts.
 */
#include "platform/gtk/page_bridge_module.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/page_bridge_module/protocol.h"

namespace novra::platform {
namespace {

constexpr const char* kModuleFile = NOVRA_PAGE_BRIDGE_MODULE_FILE;

// Whether path lies inside folder (both without symbolic links or dot segments).
bool lies_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Compares whole path components, not characters: /a/build2/x does not lie in /a/build. A path
  // equal to folder has no component left over and counts as outside.
  auto [folder_end, path_part] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folder_end == folder.end() && path_part != path.end();
}

std::string owner_problem(const struct stat& status, unsigned user_id) {
  // An empty result means the owner is acceptable; callers test for that.
  if (status.st_uid != 0 && status.st_uid != user_id) {
    return "is owned by user " + std::to_string(status.st_uid) +
           ", neither root nor the user running the program";
  }
  return {};
}

bool writable_by_others(const struct stat& status) {
  // Either bit is enough: mode 0775 counts as writable by others, 0755 does not.
  return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

std::filesystem::path module_folder_for(const std::filesystem::path& executable,
                                        const std::filesystem::path& build_tree) {
  // The emptiness test has to come first: an empty folder has no components to mismatch, so
  // lies_in would accept any executable.
  if (!build_tree.empty() && lies_in(executable, build_tree)) return build_tree / NOVRA_PAGE_BRIDGE_FOLDER;
  // Two levels up from the program: /opt/x/bin/program looks under /opt/x.
  return executable.parent_path().parent_path() / NOVRA_PAGE_BRIDGE_FOLDER;
}

std::expected<CheckedModuleFolder, Error> check_module_folder(const std::filesystem::path& folder,
                                                              std::string_view module_file,
                                                              unsigned user_id) {
  const std::string refused = "refusing the page bridge module folder " + folder.string() + ": ";
  std::error_code error;
  // A folder that does not exist already fails here, since canonical needs the whole path to
  // exist.
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error) return std::unexpected(Error{refused + error.message()});

  // Every folder from the root down: one that another user could change could be swapped.
  std::filesystem::path walked;
  // For /usr/lib the steps are /, /usr and /usr/lib; the last one equals real and gets the
  // stricter rule below.
  for (const std::filesystem::path& part : real) {
    walked /= part;
    struct stat status {};
    // lstat judges the entry itself, so a link put in place after the path was resolved is not
    // followed.
    if (lstat(walked.c_str(), &status) != 0)
      return std::unexpected(Error{refused + walked.string() + " cannot be read"});
    if (const std::string problem = owner_problem(status, user_id); !problem.empty()) {
      return std::unexpected(Error{refused + walked.string() + " " + problem});
    }
    const bool sticky = (status.st_mode & S_ISVTX) != 0;
    // The sticky bit excuses only folders above: /tmp with mode 1777 passes on the way to /tmp/x,
    // but is refused as the module folder itself.
    if (writable_by_others(status) && (walked == real || !sticky)) {
      return std::unexpected(Error{refused + walked.string() + " is writable by other users"});
    }
  }

  // The engine loads every shared object in the folder, so the module must be alone there.
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(real, error)) {
    if (entry.path().filename() != module_file) {
      return std::unexpected(Error{refused + "it holds " + entry.path().filename().string() +
                                   " beside the module; the module must be alone in its folder"});
    }
    found = true;
  }
  // A folder that cannot be opened yields no entries, so this comes before the test of found,
  // which would report the module as missing.
  if (error) return std::unexpected(Error{refused + error.message()});
  if (!found) {
    return std::unexpected(
        Error{"the page bridge module " + std::string(module_file) + " is missing from " + real.string()});
  }
  const std::filesystem::path module = real / module_file;
  struct stat status {};
  // Since lstat does not follow links, a symbolic link with the module's name is refused too,
  // wherever it points.
  if (lstat(module.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::unexpected(Error{refused + module.string() + " is not a plain file"});
  }
  if (const std::string problem = owner_problem(status, user_id); !problem.empty()) {
    return std::unexpected(Error{refused + module.string() + " " + problem});
  }
  if (writable_by_others(status))
    return std::unexpected(Error{refused + module.string() + " is writable by other users"});
  return CheckedModuleFolder(real);
}

std::expected<CheckedModuleFolder, Error> page_bridge_module_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return std::unexpected(Error{"cannot tell where the program lies: " + error.message()});
  // The build tree need not exist where the program runs, which weakly_canonical tolerates. If it
  // fails all the same, the empty path below selects the installed folder.
  const std::filesystem::path build_tree = std::filesystem::weakly_canonical(NOVRA_BUILD_TREE, error);
  return check_module_folder(module_folder_for(program, error ? std::filesystem::path() : build_tree),
                             kModuleFile, geteuid());
}

void BridgePages::attach(WebKitWebContext* context, const CheckedModuleFolder& folder) {
  webkit_web_context_set_web_extensions_directory(context, folder.path().c_str());
  // The context keeps the connection for its life, which this object outlives.
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialise), this);
}

void BridgePages::add(WebKitWebView* web_view, std::vector<std::string> startup_scripts) {
  // Adding the same page again replaces its scripts.
  startup_scripts_.insert_or_assign(webkit_web_view_get_page_id(web_view), std::move(startup_scripts));
}

void BridgePages::remove(WebKitWebView* web_view) {
  // Affects only web processes started later; one already running has its own copy of the list.
  startup_scripts_.erase(webkit_web_view_get_page_id(web_view));
}

void BridgePages::on_initialise(WebKitWebContext* context, gpointer self) {
  guarded("web process set-up", [&] {
    const auto& pages = static_cast<BridgePages*>(self)->startup_scripts_;
    GVariantBuilder page_list;
    // The explicit type lets an empty list be built as well, which the module accepts as a set-up
    // with no pages.
    g_variant_builder_init(&page_list, G_VARIANT_TYPE(page_bridge::kInitialisationType));
    for (const auto& [identifier, scripts] : pages) {
      GVariantBuilder script_list;
      g_variant_builder_init(&script_list, G_VARIANT_TYPE("as"));
      for (const std::string& script : scripts) g_variant_builder_add(&script_list, "s", script.c_str());
      // The cast matters because the arguments are variadic and "t" reads exactly 64 bits. The
      // "as" part takes the builder by address and ends it, so script_list needs no clean-up.
      g_variant_builder_add(&page_list, page_bridge::kPageType, static_cast<guint64>(identifier),
                            &script_list);
    }
    webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                   g_variant_builder_end(&page_list));
  });
}

}  // namespace novra::platform
