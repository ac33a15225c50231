#pragma once

// A bound on the end of the run: once the last window has closed, the process is gone within a
// fixed time whatever the toolkit, the engine or a library's exit handlers still wait for.

#include <chrono>

namespace novra::process {

// From now on, the process ends with status within `within` at the latest, however it is busy:
// a thread of its own waits that long and then ends the process at once (no destructor or exit
// handler runs then). The ordinary end, sooner, is untouched. Calls after the first are ignored.
void end_process_within(std::chrono::milliseconds within, int status);

}  // namespace novra::process
