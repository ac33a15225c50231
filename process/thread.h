#pragma once

// Running one piece of work on a thread of its own with a stack of a chosen size, and waiting
// for it. Used at start to build the application context off the main thread's small stack.

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "web/error.h"

namespace novra::process {

// Starts a joinable thread with exactly stack_bytes of stack, known as report_name in fatal
// and stack-overflow reports, runs work on it and waits for it to end. Fails only when the
// thread cannot be created; the error describes the system error (code and text). An
// exception escaping work is a fatal stop on that thread.
std::expected<void, Error> run_on_thread_and_wait(std::string_view report_name, std::size_t stack_bytes,
                                                  std::function<void()> work);

// The same, handing the work's result back to the caller; the result is moved, never copied.
template <class Work>
auto compute_on_thread(std::string_view report_name, std::size_t stack_bytes, Work&& work)
    -> std::expected<std::invoke_result_t<Work&>, Error> {
  std::optional<std::invoke_result_t<Work&>> result;
  auto ran = run_on_thread_and_wait(report_name, stack_bytes, [&] { result.emplace(work()); });
  if (!ran) return std::unexpected(std::move(ran.error()));
  return std::move(*result);
}

}  // namespace novra::process
