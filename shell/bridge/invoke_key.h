#pragma once

// The per-run secret that every bridge call must carry: 16 random bytes written as 20
// characters of Z85. It lives only in memory.

#include <cstddef>
#include <expected>
#include <string>

#include "web/error.h"

namespace novra::shell {

inline constexpr std::size_t kInvokeKeyRandomBytes = 16;
inline constexpr std::size_t kInvokeKeyLength = 20;

// Fails only when the system's random source does.
std::expected<std::string, Error> draw_invoke_key();

}  // namespace novra::shell
