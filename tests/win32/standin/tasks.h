#pragma once

// Work the engine does later, on the program's own thread (as the engine calls the program
// back there): one task per timer tick, in the order posted.

#include <functional>

#include "platform/windows/windows_api.h"

namespace standin {

void post(std::function<void()> task, UINT delay = 10);

}  // namespace standin
