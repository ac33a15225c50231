// A scripted stand-in for the web engine's runtime: its client library,
// EmbeddedBrowserWebView.dll, which the Wine tests put in a runtime folder registered as a real
// install is. It implements the program's declarations of the engine's interfaces,
// writes what the program asked of it to a JSON log (NOVRA_STANDIN_LOG), and once the
// program has navigated, replays the steps of a scenario file (NOVRA_STANDIN_SCENARIO):
// intercepted requests, page messages and a close of the window, one per timer tick, on
// the program's own thread as the engine would. It also logs what the program made of each
// step: whether it opened a request's body and how much of it it read, the scripts it ran,
// and how far the process's resident peak grew while the program handled the step.
//
// This file holds the library's entry and the environment; the log, tasks, requests, page
// events, web view, controller and scenario each have a file of their own beside it.
#include <string>

#include "tests/win32/standin/controller.h"
#include "tests/win32/standin/engine_log.h"
#include "tests/win32/standin/requests.h"
#include "tests/win32/standin/tasks.h"
#include "tests/win32/standin/text.h"

namespace standin {
namespace {

class Environment final : public Object<ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == kIid<ICoreWebView2Environment>) log()["environment_interface_asked"] = true;
    if (iid == kIid<ICoreWebView2Environment> && start_is("environment_without_interface")) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    const std::size_t record = add_web_view_record();
    char title[256] = {};
    GetWindowTextA(parent, title, sizeof title);
    web_view_record(record)["host_title"] = title;
    auto done = ComRef<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::retain(handler);
    post([done, parent, record] {
      auto controller = make<Controller>(parent, record);
      done->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    *response = new Response(content, status, utf8(reason), utf8(headers));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    *version = co_copy("143.0.3650.58");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(UnusedHandler*, EventToken*)
      NOT_USED() HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventToken) NOT_USED()
};

std::string option(ICoreWebView2EnvironmentOptions* options,
                   HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) {
  LPWSTR value = nullptr;
  // A marker rather than an empty string, so the log tells an option that could not be read from
  // one that is set to nothing.
  if (options == nullptr || FAILED((options->*getter)(&value))) return "<failed>";
  return take(value);
}

// Where this copy of the client library lies: the test tells the runtimes apart by it.
std::string own_path() {
  HMODULE self = nullptr;
  // The address of this very function selects the library it lies in, where a null name would give
  // the program's executable. The reference count is left alone, so nothing needs to be freed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_path), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  return utf8(path);
}

// The program's window on this thread, before it has a web view.
HWND program_window() {
  HWND found = nullptr;
  // Only windows of the calling thread are visited. The callback returns TRUE to go on past other
  // classes and FALSE to stop at the first match; without one the result stays null.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring_view(name) != L"NovraWindow") return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options_object,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  ComRef<ICoreWebView2EnvironmentOptions> options;
  if (options_object != nullptr)
    options_object->QueryInterface(kIid<ICoreWebView2EnvironmentOptions>,
                                   reinterpret_cast<void**>(options.out()));
  log()["environment"] = {
      {"client_library", own_path()},
      {"check_running_instance", check_running_instance},
      {"runtime_type", runtime_type},
      {"user_data_folder", utf8(user_data_folder)},
      {"additional_browser_arguments",
       option(options.get(), &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments)},
      {"language", option(options.get(), &ICoreWebView2EnvironmentOptions::get_Language)},
      {"target_compatible_browser_version",
       option(options.get(), &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion)},
  };
  save_log();
  // The user closes the window while the engine is still starting.
  if (start_is("close")) PostMessageW(program_window(), WM_CLOSE, 0, 0);
  auto done = ComRef<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::retain(handler);
  post([done] {
    auto environment = make<Environment>();
    done->Invoke(S_OK, environment.get());
  });
  return S_OK;
}
