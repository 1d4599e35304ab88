// SPDX-License-Identifier: MIT
#pragma once
// The benchmark groups, registered with Google Benchmark by name.

namespace bench {

// Frame/<mesh>, Transform/<mesh>, Visibility/<mesh>, VisibilityAndSort/<mesh>,
// Draw/<mesh> for every benchmark mesh, and PresentAndRetrace.
void register_frame_benchmarks();

// LoadMesh/<mesh> for every benchmark mesh, and BuildReflectionMap.
void register_startup_benchmarks();

// MemoryCopy at 1, 2, 4, 8 and all threads.
void register_bandwidth_benchmarks();

}  // namespace bench
