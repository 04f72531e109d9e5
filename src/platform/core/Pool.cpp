#include "platform/core/Pool.h"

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

struct Local {
  FreeBlock* heads[kClasses] = {};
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
  auto* raw = static_cast<unsigned char*>(Allocate(size + kGrain));
  *reinterpret_cast<std::size_t*>(raw) = size + kGrain;
  return raw + kGrain;
}

void FreeUnsized(void* block) noexcept {
  if (!block) return;
  auto* raw = static_cast<unsigned char*>(block) - kGrain;
  Free(raw, *reinterpret_cast<std::size_t*>(raw));
}

}  // namespace ss::pool
