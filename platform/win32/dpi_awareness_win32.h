#pragma once

namespace novra::platform::win32 {

// Makes the process DPI-aware, once per process; later calls do nothing. Per-monitor
// awareness version 2 where the system offers it, else per-monitor, else system-wide. A
// refusal because the awareness is already set counts as done.
void make_process_dpi_aware();

}  // namespace novra::platform::win32
