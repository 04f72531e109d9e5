// Counts the heap allocations of this process: the bench binary replaces the global operator
// new, and a benchmark reads the count before and after the frames it times.
#pragma once

#include <cstdint>

namespace ss::bench {

// Every operator new (any form) since the program started.
std::uint64_t Allocations();

}  // namespace ss::bench
