#pragma once

// Texts that cross COM: those the engine hands out (allocated with CoTaskMemAlloc, freed by
// the receiver) and failures described with their HRESULT.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "platform/windows/windows_api.h"
#include "web/error.h"

namespace novra::webview2 {

// Frees a text the engine allocated when its holder goes.
struct CoTaskMemFreeDeleter {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};
using CoText = std::unique_ptr<wchar_t, CoTaskMemFreeDeleter>;

// Takes a text the engine allocated, frees it, and gives it as UTF-8 ("" for null).
std::string take_co_text(LPWSTR text);

// A CoTaskMemAlloc copy of text for an out-parameter; nullptr when memory runs out.
LPWSTR co_text_copy(std::wstring_view text);

// "<what> failed (HRESULT 0x80004005)".
Error hresult_error(std::string_view what, HRESULT result);

}  // namespace novra::webview2
