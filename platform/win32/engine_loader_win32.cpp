/*
 * Locates the installed WebView2 Runtime, loads its client library and starts an environment
 * through the library's creation export. Both public functions begin with the same search over the
 * same program context, so the version reported belongs to the runtime a creation at that moment
 * would use. A creation then runs in a fixed order: library, overrides, options, export call. The
 * first step that fails ends it with an Error, and the handler is passed on only in the last step.
 */
#include "platform/win32/engine_loader_win32.h"

#include <map>
#include <utility>

#include "platform/win32/runtime_system_win32.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/windows/text_windows.h"
#include "process/os_error.h"

namespace novra::platform::win32 {
namespace {

using namespace webview2;

// Loads a client library once; it stays loaded for the life of the process, since the
// engine's objects live in it.
std::expected<CreateEnvironmentInternal, Error> creation_export(const std::string& library) {
  // Keyed by the library's path. Only a successful lookup is stored, so a load that failed is
  // tried afresh on the next call. The map has no lock: calls must not overlap on different
  // threads.
  static std::map<std::string, CreateEnvironmentInternal> loaded;
  if (auto found = loaded.find(library); found != loaded.end()) return found->second;
  const auto path = to_wide(library);
  if (!path) return std::unexpected(Error{"the runtime's path is not UTF-8"});
  // A full path, and the library's own dependencies from its folder and System32 only.
  HMODULE module =
      LoadLibraryExW(path->c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr)
    return std::unexpected(Error{"loading the WebView2 Runtime's " + library +
                                 " failed: " + process::describe_os_error(static_cast<int>(GetLastError()))});
  auto create = reinterpret_cast<CreateEnvironmentInternal>(
      reinterpret_cast<void*>(GetProcAddress(module, kCreateEnvironmentExport)));
  if (create == nullptr)
    return std::unexpected(Error{library + " lacks " + std::string(kCreateEnvironmentExport)});
  loaded.emplace(library, create);
  return create;
}

}  // namespace

std::optional<std::string> available_runtime_version() {
  const auto found = webview2::find_runtime(runtime_system(), running_program_context());
  if (!found) return std::nullopt;
  return webview2::version_text(*found);
}

std::expected<void, Error> create_engine_environment(
    const std::filesystem::path& user_data_folder, EnvironmentOptionTexts options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  const auto context = running_program_context();
  const auto found = webview2::find_runtime(runtime_system(), context);
  if (!found) return std::unexpected(Error{"finding the WebView2 Runtime failed: " + found.error().reason});
  auto create = creation_export(found->client_library);
  if (!create) return std::unexpected(std::move(create.error()));

  // The folder and arguments passed in are only proposals: what comes back may be overridden, so
  // the code below uses the settings and not the parameters.
  auto settings = webview2::creation_settings(runtime_system(), context, to_utf8(user_data_folder.wstring()),
                                              to_utf8(options.browser_arguments));
  auto folder = to_wide(settings.user_data_folder);
  auto arguments = to_wide(settings.browser_arguments);
  if (!folder || !arguments)
    return std::unexpected(Error{"an override of the WebView2 Runtime is not UTF-8"});
  // Must come before the options are moved away; the other option texts go through as the caller
  // gave them.
  options.browser_arguments = std::move(*arguments);
  const auto engine_options = make_environment_options(std::move(options));
  // As Microsoft's loader does: a runtime already running for this folder takes the creation.
  const HRESULT started =
      (*create)(true, static_cast<int>(found->kind), folder->c_str(), engine_options.get(), handler);
  // Success here means only that creation has started; the environment, or a later failure,
  // reaches the handler.
  if (FAILED(started))
    return std::unexpected(hresult_error("creating the web engine's environment", started));
  return {};
}

}  // namespace novra::platform::win32
