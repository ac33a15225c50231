/*
 * Asks the shell for two per-user folders through one helper, which turns a failed lookup into an
 * Error that callers can show.
 */
#include "platform/win32/known_folders_win32.h"

#include <memory>
#include <string>

#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {
namespace {

struct CoTaskMemFreeDeleter {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

std::expected<std::filesystem::path, Error> known_folder(REFKNOWNFOLDERID folder, const char* name) {
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(folder, KF_FLAG_DEFAULT, nullptr, &raw);
  // The buffer is the caller's to free even when the call fails.
  const std::unique_ptr<wchar_t, CoTaskMemFreeDeleter> path(raw);
  // Null is checked as well as the HRESULT, since a path built from a null pointer is undefined
  // behaviour.
  if (FAILED(result) || path == nullptr) {
    // The cast keeps the code positive in decimal: 0x80004005 is written as 2147500037, not as
    // -2147467259.
    return std::unexpected(Error{std::string("the ") + name + " folder is unknown (HRESULT " +
                                 std::to_string(static_cast<unsigned long>(result)) + ")"});
  }
  // This makes its own copy, so the shell's buffer can be freed on return.
  return std::filesystem::path(path.get());
}

}  // namespace

std::expected<std::filesystem::path, Error> local_app_data_folder() {
  return known_folder(FOLDERID_LocalAppData, "local application-data");
}

std::expected<std::filesystem::path, Error> roaming_app_data_folder() {
  return known_folder(FOLDERID_RoamingAppData, "roaming application-data");
}

}  // namespace novra::platform::win32
