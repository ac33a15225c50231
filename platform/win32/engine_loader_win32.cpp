#include "platform/win32/engine_loader_win32.h"

#include <filesystem>
#include <vector>

#include "platform/win32/executable_path_win32.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/windows/text_windows.h"
#include "process/os_error.h"

namespace novra::platform::win32 {
namespace {

std::expected<EngineLoader, Error> load() {
  const auto executable = running_executable_path();
  if (!executable) return std::unexpected(Error{"the program's own path could not be found"});
  const std::filesystem::path folder = executable->parent_path();
  const std::filesystem::path file = folder / webview2::kLoaderFileName;
  const std::string file_text = to_utf8(webview2::kLoaderFileName);
  // A full path, and the library's own dependencies from its folder and System32 only.
  HMODULE module =
      LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    const DWORD error = GetLastError();
    if (error == ERROR_MOD_NOT_FOUND || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return std::unexpected(
          Error{file_text + " is missing: it comes with Microsoft's WebView2 SDK and belongs beside " +
                to_utf8(executable->filename().wstring()) + " in " + to_utf8(folder.wstring())});
    return std::unexpected(Error{"loading " + to_utf8(file.wstring()) +
                                 " failed: " + process::describe_os_error(static_cast<int>(error))});
  }
  // The module stays loaded for the life of the process: the engine's objects live in it.
  EngineLoader loader{
      .create_environment = reinterpret_cast<webview2::CreateEnvironmentWithOptions>(
          reinterpret_cast<void*>(GetProcAddress(module, webview2::kCreateEnvironmentExport))),
      .available_version = reinterpret_cast<webview2::GetAvailableBrowserVersionString>(
          reinterpret_cast<void*>(GetProcAddress(module, webview2::kVersionExport))),
  };
  if (loader.create_environment == nullptr || loader.available_version == nullptr)
    return std::unexpected(Error{to_utf8(file.wstring()) + " lacks " + webview2::kCreateEnvironmentExport +
                                 " or " + webview2::kVersionExport});
  return loader;
}

}  // namespace

const std::expected<EngineLoader, Error>& engine_loader() {
  static const std::expected<EngineLoader, Error> loader = load();
  return loader;
}

std::optional<std::string> loader_runtime_version(const EngineLoader& loader) {
  LPWSTR version = nullptr;
  const HRESULT result = loader.available_version(nullptr, &version);
  std::string text = webview2::take_co_text(version);
  if (FAILED(result) || text.empty()) return std::nullopt;
  return text;
}

}  // namespace novra::platform::win32
