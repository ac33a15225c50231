#pragma once

// The process's resident size, and how far its peak grows while the program handles a step.

#include <cstddef>
#include <functional>

#include "platform/windows/windows_api.h"

namespace standin {

SIZE_T resident(bool peak);

// How far the process's resident peak grows while `run` runs. Ballast first brings the
// resident size up to the peak of earlier steps, so whatever the program touches meanwhile
// raises the peak by as much.
std::size_t peak_growth(const std::function<void()>& run);

}  // namespace standin
