#pragma once

#include <string>

namespace novra {

// The error half of every std::expected in the program: a message for the
// reader of a log, not a code to switch on.
struct Error {
  std::string message;
};

}  // namespace novra
