// Counts the heap allocations of this process: the bench binary replaces the global operator
// new and C's malloc, calloc and realloc (handing them on to glibc's allocator), and a
// benchmark reads the count before and after the frames it times.
#pragma once

#include <cstdint>

namespace ss::bench {

// Every operator new (any form) and malloc, calloc or realloc since the program started.
std::uint64_t Allocations();

// Tracing where allocations come from, asked for with the environment variable
// SPRINGSHOT_BENCH_ALLOC_TRACE: while on, each allocation's call stack is counted; Print
// writes the stacks to stderr (symbolise with addr2line or c++filt) and starts over.
bool AllocationTraceWanted();
void TraceAllocations(bool on);
void PrintAllocationTrace(const char* title);
// Forgets the stacks counted so far (a benchmark that traces only its steady frames).
void ClearAllocationTrace();

}  // namespace ss::bench
