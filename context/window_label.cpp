/*
 * Tests a label character by character against a fixed ASCII set and then, for a new window,
 * against the labels already in use, so a label that fails both tests gets the character message.
 */
#include "context/window_label.h"

#include <algorithm>

#include "web/ascii.h"

namespace novra::context {
namespace {

constexpr char kInvalidLabelMessage[] =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

bool is_label_character(char c) {
  return web::is_ascii_alphanumeric(c) || c == '-' || c == '/' || c == ':' || c == '_';
}

}  // namespace

bool is_valid_window_label(std::string_view label) {
  // The test for an empty label is needed because all_of holds for an empty range and would let it
  // through.
  return !label.empty() && std::ranges::all_of(label, is_label_character);
}

std::expected<void, Error> check_window_label(std::string_view label) {
  if (!is_valid_window_label(label)) return std::unexpected(Error{kInvalidLabelMessage});
  return {};
}

std::expected<void, Error> check_new_window_label(std::string_view label,
                                                  std::span<const std::string> labels_in_use) {
  if (auto valid = check_window_label(label); !valid) return valid;
  if (std::ranges::find(labels_in_use, label) != labels_in_use.end())
    return std::unexpected(Error{"a window with label `" + std::string(label) + "` already exists"});
  return {};
}

}  // namespace novra::context
