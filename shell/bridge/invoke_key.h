#pragma once

// The per-run secret that every bridge call must carry: 16 random bytes written as 20
// characters of Z85. It lives only in memory.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::shell {

inline constexpr std::size_t kInvokeKeyRandomBytes = 16;
inline constexpr std::size_t kInvokeKeyLength = 20;

// Fails only when the system's random source does.
std::expected<std::string, Error> draw_invoke_key();

// Compares in time independent of where the texts first differ, so the run's key cannot be
// found a character at a time. An empty expected key matches nothing.
bool invoke_keys_match(std::string_view received, std::string_view expected);

// The one line a call with a wrong key leaves on standard error, naming the value received
// (cut short past a few dozen bytes, so a page cannot flood the log; `cut` says the value
// given is already only the start of it).
void report_invoke_key_mismatch(std::string_view received, bool cut = false);

}  // namespace novra::shell
