#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// glibc's own allocator under its internal names: malloc, calloc and realloc are replaced
// below to count the calls and hand them on, and operator new goes to it directly, so an
// allocation is counted once whichever way it came (a library's own malloc included, such as
// Bullet's btAlignedAlloc). free stays glibc's: every block still comes from the same heap.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
}

namespace {

std::atomic<std::uint64_t> allocations{0};

// Where allocations come from, while tracing: the distinct call stacks (by their frames) and
// how often each allocated. Fixed storage, so recording allocates nothing of its own.
constexpr int kDepth = 28;
constexpr int kStacks = 256;
struct Stack {
  void* frames[kDepth];
  int depth;
  std::uint64_t count;
};
Stack stacks[kStacks];
int stackCount = 0;
bool tracing = false;
thread_local bool inTrace = false;

void Record() {
  if (!tracing || inTrace) return;
  inTrace = true;
  void* frames[kDepth + 1];
  // Without the recorder's own frame.
  int depth = std::min(backtrace(frames, kDepth + 1) - 1, kDepth);
  if (depth > 0) {
    int i = 0;
    for (; i < stackCount; ++i)
      if (stacks[i].depth == depth &&
          std::memcmp(stacks[i].frames, frames + 1, sizeof(void*) * depth) == 0)
        break;
    if (i < stackCount) {
      ++stacks[i].count;
    } else if (stackCount < kStacks) {
      std::memcpy(stacks[i].frames, frames + 1, sizeof(void*) * depth);
      stacks[i].depth = depth;
      stacks[i].count = 1;
      ++stackCount;
    }
  }
  inTrace = false;
}

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  const std::size_t a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = __libc_memalign(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace ss::bench {

std::uint64_t Allocations() {
  return allocations.load(std::memory_order_relaxed);
}

bool AllocationTraceWanted() {
  static const bool wanted = std::getenv("SPRINGSHOT_BENCH_ALLOC_TRACE") != nullptr;
  return wanted;
}

void TraceAllocations(bool on) {
  if (on && !tracing) {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside an allocation
  }
  tracing = on;
}

void PrintAllocationTrace(const char* title) {
  const bool was = tracing;
  tracing = false;
  std::fprintf(stderr, "allocations by call stack: %s\n", title);
  for (int i = 0; i < stackCount; ++i) {
    std::fprintf(stderr, "-- %llu allocations\n", static_cast<unsigned long long>(stacks[i].count));
    backtrace_symbols_fd(stacks[i].frames, stacks[i].depth, STDERR_FILENO);
  }
  stackCount = 0;
  tracing = was;
}

void ClearAllocationTrace() {
  stackCount = 0;
}

}  // namespace ss::bench

extern "C" {
void* malloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  return __libc_calloc(count, size);
}
// A realloc that may move or make a block is a heap call; one that frees (size 0) is not.
void* realloc(void* block, std::size_t size) {
  if (size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
  }
  return __libc_realloc(block, size);
}
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
