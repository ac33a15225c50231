#pragma once

// The text of an operating-system error code, with the code: "No such file (os error 2)".

#include <string>

namespace novra::process {

std::string describe_os_error(int code);

}  // namespace novra::process
