#include "platform/base/Pool.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#if defined(SPRINGSHOT_SANITIZE) || defined(__SANITIZE_ADDRESS__)
#define SS_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SS_POOL_PASSTHROUGH 1
#endif
#endif

namespace ss::pool {

namespace {

std::atomic<std::uint64_t> blocksTaken{0};

#ifndef SS_POOL_PASSTHROUGH

constexpr std::size_t kClasses = kLargest / kGrain;
// Blocks taken from the heap at once when a size runs out.
constexpr std::size_t kChunkBytes = 16 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kGrain;
}

// Lists of blocks left by threads that ended.
struct Shared {
  std::mutex lock;
  FreeBlock* heads[kClasses] = {};
};
Shared& SharedLists() {
  static Shared* shared = new Shared;  // never destroyed: threads may end after static teardown
  return *shared;
}

// Unsized requests above kLargest (Bullet's arrays, which grow to the largest count a step has
// seen, one element at a time) take blocks of a power of two from 2^12 to 2^kLargeTop bytes,
// kept per thread once given back; an array that grows within its power is served from them.
constexpr std::size_t kLargeBottom = 12;
constexpr std::size_t kLargeTop = 26;
constexpr std::size_t kLargeClasses = kLargeTop - kLargeBottom + 1;

struct Local {
  FreeBlock* heads[kClasses] = {};
  FreeBlock* large[kLargeClasses] = {};
};

// The thread's lists; null once the thread is ending, when blocks go to the shared lists.
thread_local Local* local = nullptr;
thread_local bool localGone = false;

struct LocalOwner {
  Local lists;
  LocalOwner() { local = &lists; }
  ~LocalOwner() {
    Shared& shared = SharedLists();
    std::lock_guard<std::mutex> hold(shared.lock);
    for (std::size_t c = 0; c < kClasses; ++c)
      while (FreeBlock* b = lists.heads[c]) {
        lists.heads[c] = b->next;
        b->next = shared.heads[c];
        shared.heads[c] = b;
      }
    // Large blocks are few: they go back to the heap with the thread.
    for (std::size_t c = 0; c < kLargeClasses; ++c)
      while (FreeBlock* b = lists.large[c]) {
        lists.large[c] = b->next;
        ::operator delete(b);
      }
    local = nullptr;
    localGone = true;
  }
};

Local* Lists() {
  if (local) return local;
  if (localGone) return nullptr;
  thread_local LocalOwner owner;
  return local;
}

// Refills the class from the shared lists, or else from a new chunk of the heap.
FreeBlock* Refill(std::size_t c) {
  const std::size_t blockSize = (c + 1) * kGrain;
  {
    Shared& shared = SharedLists();
    std::lock_guard<std::mutex> hold(shared.lock);
    if (FreeBlock* b = shared.heads[c]) {
      shared.heads[c] = nullptr;
      return b;
    }
  }
  const std::size_t count = blockSize >= kChunkBytes ? 1 : kChunkBytes / blockSize;
  auto* chunk = static_cast<unsigned char*>(::operator new(count* blockSize));
  blocksTaken.fetch_add(count, std::memory_order_relaxed);
  FreeBlock* head = nullptr;
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
    b->next = head;
    head = b;
  }
  return head;
}

#endif

// The size a large unsized block is made with: the power of two at or above `size`, or `size`
// itself above the largest class.
std::size_t LargeSize(std::size_t size) {
#ifndef SS_POOL_PASSTHROUGH
  for (std::size_t p = kLargeBottom; p <= kLargeTop; ++p)
    if (size <= (std::size_t{1} << p)) return std::size_t{1} << p;
#endif
  return size;
}

#ifndef SS_POOL_PASSTHROUGH
// The thread's free list for large blocks of exactly `size` bytes; null for another size, or
// once the thread is ending.
FreeBlock** LargeList(std::size_t size) {
  for (std::size_t p = kLargeBottom; p <= kLargeTop; ++p)
    if (size == (std::size_t{1} << p)) {
      Local* lists = Lists();
      return lists ? &lists->large[p - kLargeBottom] : nullptr;
    }
  return nullptr;
}
#endif

void* AllocateLarge(std::size_t size) {
#ifndef SS_POOL_PASSTHROUGH
  if (FreeBlock** list = LargeList(size); list && *list) {
    FreeBlock* b = *list;
    *list = b->next;
    return b;
  }
#endif
  blocksTaken.fetch_add(1, std::memory_order_relaxed);
  return ::operator new(size);
}

void FreeLarge(void* block, std::size_t size) noexcept {
#ifndef SS_POOL_PASSTHROUGH
  if (FreeBlock** list = LargeList(size)) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = *list;
    *list = b;
    return;
  }
#endif
  (void)size;
  ::operator delete(block);
}

}  // namespace

bool Pooling() {
#ifdef SS_POOL_PASSTHROUGH
  return false;
#else
  return true;
#endif
}

std::uint64_t BlocksTaken() {
  return blocksTaken.load(std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
#ifndef SS_POOL_PASSTHROUGH
  if (size <= kLargest) {
    const std::size_t c = ClassOf(size);
    Local* lists = Lists();
    if (!lists) {
      // The thread is ending: a shared block, or a new one.
      Shared& shared = SharedLists();
      {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (FreeBlock* b = shared.heads[c]) {
          shared.heads[c] = b->next;
          return b;
        }
      }
      blocksTaken.fetch_add(1, std::memory_order_relaxed);
      return ::operator new((c + 1) * kGrain);
    }
    FreeBlock* b = lists->heads[c];
    if (!b) b = Refill(c);
    lists->heads[c] = b->next;
    return b;
  }
#endif
  return ::operator new(size);
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
#ifndef SS_POOL_PASSTHROUGH
  if (size <= kLargest) {
    const std::size_t c = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    if (Local* lists = Lists()) {
      b->next = lists->heads[c];
      lists->heads[c] = b;
    } else {
      Shared& shared = SharedLists();
      std::lock_guard<std::mutex> hold(shared.lock);
      b->next = shared.heads[c];
      shared.heads[c] = b;
    }
    return;
  }
#endif
  (void)size;
  ::operator delete(block);  // unsized: not every compiler declares the sized form
}

void* AllocateUnsized(std::size_t size) {
  // The size goes in a header of one grain, so the block stays aligned.
  std::size_t total = size + kGrain;
  unsigned char* raw = nullptr;
  if (total <= kLargest) {
    raw = static_cast<unsigned char*>(Allocate(total));
  } else {
    total = LargeSize(total);
    raw = static_cast<unsigned char*>(AllocateLarge(total));
  }
  *reinterpret_cast<std::size_t*>(raw) = total;
  return raw + kGrain;
}

void FreeUnsized(void* block) noexcept {
  if (!block) return;
  auto* raw = static_cast<unsigned char*>(block) - kGrain;
  const std::size_t total = *reinterpret_cast<std::size_t*>(raw);
  if (total <= kLargest)
    Free(raw, total);
  else
    FreeLarge(raw, total);
}

}  // namespace ss::pool
