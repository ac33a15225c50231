#pragma once

// Work done later on the program's own thread, as the engine calls the program back there: one
// task per timer tick. The engine's own work (a completion it reports) runs before the next step
// of the scenario, as a real engine's answers come while the page goes on.

#include <functional>

#include "platform/windows/windows_api.h"

namespace standin {

// The engine's work.
void post(std::function<void()> task, UINT delay = 10);
// A step of the scenario, after every step posted before it.
void post_step(std::function<void()> step, UINT delay);

}  // namespace standin
