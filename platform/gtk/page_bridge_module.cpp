#include "platform/gtk/page_bridge_module.h"

#include <system_error>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/page_bridge_module/protocol.h"

namespace novra::platform {
namespace {

constexpr const char* kModuleFile = NOVRA_PAGE_BRIDGE_MODULE_FILE;

std::filesystem::path installed_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return program.parent_path().parent_path() / NOVRA_PAGE_BRIDGE_FOLDER;
}

}  // namespace

std::expected<std::filesystem::path, Error> page_bridge_module_folder() {
  for (const std::filesystem::path& folder :
       {installed_folder(), std::filesystem::path(NOVRA_PAGE_BRIDGE_BUILD_FOLDER)}) {
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_regular_file(folder / kModuleFile, error)) return folder;
  }
  return std::unexpected(Error{std::string("the page bridge module ") + kModuleFile + " is missing from " +
                               installed_folder().string()});
}

void BridgePages::attach(WebKitWebContext* context, const std::filesystem::path& folder) {
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  // The context keeps the connection for its life, which this object outlives.
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialise), this);
}

void BridgePages::add(WebKitWebView* web_view, std::vector<std::string> startup_scripts) {
  startup_scripts_.insert_or_assign(webkit_web_view_get_page_id(web_view), std::move(startup_scripts));
}

void BridgePages::remove(WebKitWebView* web_view) {
  startup_scripts_.erase(webkit_web_view_get_page_id(web_view));
}

void BridgePages::on_initialise(WebKitWebContext* context, gpointer self) {
  guarded("web process set-up", [&] {
    const auto& pages = static_cast<BridgePages*>(self)->startup_scripts_;
    GVariantBuilder page_list;
    g_variant_builder_init(&page_list, G_VARIANT_TYPE(page_bridge::kInitialisationType));
    for (const auto& [identifier, scripts] : pages) {
      GVariantBuilder script_list;
      g_variant_builder_init(&script_list, G_VARIANT_TYPE("as"));
      for (const std::string& script : scripts) g_variant_builder_add(&script_list, "s", script.c_str());
      g_variant_builder_add(&page_list, page_bridge::kPageType, static_cast<guint64>(identifier),
                            &script_list);
    }
    webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                   g_variant_builder_end(&page_list));
  });
}

}  // namespace novra::platform
