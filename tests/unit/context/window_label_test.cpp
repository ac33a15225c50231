/*
 * Runs one table of labels through check_new_window_label and is_valid_window_label, so the
 * character rule and the uniqueness rule are checked on the same inputs.
 */
#include "context/window_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace novra::context {
namespace {

constexpr char kInvalidLabel[] =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

TEST(WindowLabel, AllowedCharactersAtLeastOneAndUnique) {
  struct Case {
    std::string label;
    std::string error;  // empty when the label is accepted
  };
  // The explicit length 3 keeps the zero byte in its row; without it the string would end at "a",
  // which is a valid label.
  const Case cases[] = {
      {"settings", ""},
      {"a-b/c:d_e", ""},
      {"Z9", ""},
      {"main2", ""},
      {"", kInvalidLabel},
      {"a b", kInvalidLabel},
      {"a.b", kInvalidLabel},
      {"é", kInvalidLabel},
      {"a\nb", kInvalidLabel},
      {std::string("a\0b", 3), kInvalidLabel},
      {"main", "a window with label `main` already exists"},
  };
  const std::vector<std::string> in_use{"main", "other"};
  for (const Case& c : cases) {
    const auto checked = check_new_window_label(c.label, in_use);
    EXPECT_EQ(checked.has_value() ? "" : checked.error().message, c.error) << c.label;
    // "main" is well formed though taken, so only the first check refuses it.
    EXPECT_EQ(is_valid_window_label(c.label), c.error != kInvalidLabel) << c.label;
  }
}

}  // namespace
}  // namespace novra::context
