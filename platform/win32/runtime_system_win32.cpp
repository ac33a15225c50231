/*
 * Answers the runtime search's questions from the live system: registry values, environment
 * variables, files and the version text in a library's resources. WindowsRuntimeSystem holds no
 * state and reads afresh on each call, and a lookup that fails yields an empty optional or false,
 * not an error. The registry questions share read_value and differ just in the view they pass.
 * Separately, running_program_context gathers what identifies the current process.
 */
#include "platform/win32/runtime_system_win32.h"

#include <vector>

#include "platform/win32/executable_path_win32.h"
#include "platform/win32/webview2/com_text.h"
#include "platform/windows/text_windows.h"
#include "platform/windows/windows_api.h"

namespace novra::platform::win32 {
namespace {

using webview2::RegistryRoot;
using webview2::RegistryValue;

// The folder of the runtime's client library that this build can load.
#if defined(__aarch64__) || defined(_M_ARM64)
constexpr char kArchitecture[] = "arm64";
#elif defined(__x86_64__) || defined(_M_X64)
constexpr char kArchitecture[] = "x64";
#else
// The build decides this, not the machine: a 32-bit program on 64-bit Windows names x86, because a
// process cannot load a library of another architecture.
constexpr char kArchitecture[] = "x86";
#endif

// Closes a registry key when it goes.
class OpenKey {
 public:
  // A failed open leaves the key null, which callers test through get() and which the destructor
  // skips.
  OpenKey(HKEY root, const std::wstring& path, REGSAM view) {
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  // A copy would close the same handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Reads in two steps: the first call asks for type and size without data, the second fetches the
// value. Types other than text and DWORD are refused by the flags, and a missing key or value
// gives nullopt.
std::optional<RegistryValue> read_value(RegistryRoot root, std::string_view key, std::string_view name,
                                        REGSAM view) {
  const auto wide_key = to_wide(key);
  const auto wide_name = to_wide(name);
  if (!wide_key || !wide_name) return std::nullopt;
  const OpenKey opened(root == RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                       *wide_key, view);
  if (opened.get() == nullptr) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  // RRF_RT_REG_SZ makes the system check the type and terminate the text.
  constexpr DWORD kTypes = RRF_RT_REG_SZ | RRF_RT_REG_DWORD;
  if (RegGetValueW(opened.get(), nullptr, wide_name->c_str(), kTypes, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type == REG_DWORD) {
    DWORD number = 0;
    size = sizeof number;
    if (RegGetValueW(opened.get(), nullptr, wide_name->c_str(), kTypes, &type, &number, &size) !=
        ERROR_SUCCESS)
      return std::nullopt;
    return RegistryValue{static_cast<std::uint32_t>(number)};
  }
  // Size is in bytes and the buffer in characters, with one to spare. The text 1.2 takes 8 bytes
  // with its terminator, so the buffer has 5 characters and the next line offers 10 bytes.
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  // The type is checked again because the value may be replaced between the two calls.
  if (RegGetValueW(opened.get(), nullptr, wide_name->c_str(), kTypes, &type, text.data(), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  return RegistryValue{to_utf8(text.data())};
}

class WindowsRuntimeSystem final : public webview2::RuntimeSystem {
 public:
  std::optional<RegistryValue> installed_value(RegistryRoot root, std::string_view key,
                                               std::string_view name) const override {
    // The installers write the 32-bit view (WOW6432Node under the machine's SOFTWARE).
    return read_value(root, key, name, KEY_WOW64_32KEY);
  }
  // No view flag is passed, so the process's default registry view applies.
  std::optional<RegistryValue> policy_value(RegistryRoot root, std::string_view key,
                                            std::string_view name) const override {
    return read_value(root, key, name, 0);
  }
  std::optional<std::string> environment(std::string_view name) const override {
    const auto wide_name = to_wide(name);
    if (!wide_name) return std::nullopt;
    const DWORD needed = GetEnvironmentVariableW(wide_name->c_str(), nullptr, 0);
    // The count includes the terminator, so 1 means an empty value, which is treated like a
    // missing variable.
    if (needed <= 1) return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide_name->c_str(), value.data(), needed);
    // With room enough, the length excludes the terminator: abc needs 4 and returns 3. A length of
    // 4 or more means that the value grew in between, and the lookup gives up without a retry.
    if (length == 0 || length >= needed) return std::nullopt;
    value.resize(length);
    return to_utf8(value);
  }
  bool file_exists(std::string_view path) const override {
    const auto wide = to_wide(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    // A folder of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  std::optional<std::string> product_version(std::string_view library) const override {
    const auto wide = to_wide(library);
    if (!wide) return std::nullopt;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide->c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<std::byte> block(size);
    if (!GetFileVersionInfoW(wide->c_str(), 0, size, block.data())) return std::nullopt;
    void* value = nullptr;
    UINT length = 0;
    // One fixed string table is asked, so a library without it yields nullopt. The result points
    // into block and must be converted while block lives.
    if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length) ||
        value == nullptr || length == 0)
      return std::nullopt;
    return to_utf8(static_cast<const wchar_t*>(value));
  }
};

}  // namespace

const webview2::RuntimeSystem& runtime_system() {
  static const WindowsRuntimeSystem system;
  return system;
}

webview2::SearchContext running_program_context() {
  webview2::SearchContext context{.executable_folder = {},
                                  .application_id = std::nullopt,
                                  .executable_name = {},
                                  .architecture = kArchitecture};
  // When the path is unknown, folder and file name stay empty and the search context is still
  // returned.
  if (const auto executable = running_executable_path()) {
    context.executable_folder = to_utf8(executable->parent_path().wstring());
    context.executable_name = to_utf8(executable->filename().wstring());
  }
  PWSTR identifier = nullptr;
  // The call fails for a process that set no identifier, which leaves application_id empty. On
  // success take_co_text frees the text.
  if (SUCCEEDED(GetCurrentProcessExplicitAppUserModelID(&identifier)) && identifier != nullptr)
    context.application_id = webview2::take_co_text(identifier);
  return context;
}

}  // namespace novra::platform::win32
