// Free lists of memory blocks by size, for what the game makes and drops again and again (scene
// objects and their components, the records that track their lives, routines, physics bodies):
// a block given back is kept and served to the next request of its size, so a steady frame
// that makes and destroys things does not call the heap. The pools grow on demand and never
// give memory back to the heap.
//
// Blocks are kept per thread (a game runs on one thread; several games may run at once), and a
// thread's blocks go to a shared list when it ends. A block can be given back on any thread.
// Built with the sanitizers, every request goes straight to the heap, so AddressSanitizer still
// sees each use after free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace ss::pool {

// Blocks are this many bytes apart in size and aligned to it; larger requests than kLargest
// go to the heap.
inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kLargest = 2048;

// A block of at least `size` bytes, aligned to kGrain; Free must be told the same size.
void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;

// The same for callers that do not know the size when they give a block back (Bullet's
// allocation hooks): the size is kept in front of the block. Larger requests than kLargest are
// made in powers of two and kept too, so an array that grows a little at a time (Bullet's, up
// to the most contacts a step has seen) is served from blocks given back.
void* AllocateUnsized(std::size_t size);
void FreeUnsized(void* block) noexcept;

// Blocks the pools have taken from the heap so far, over all threads.
std::uint64_t BlocksTaken();
// Whether the pools keep blocks at all (false in a sanitizer build).
bool Pooling();

// A standard allocator on the pools, for containers and shared records on hot paths.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    static_assert(alignof(T) <= kGrain, "the pools align to kGrain");
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace ss::pool
