#include "platform/base/Pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace ss::test {
namespace {

// Blocks: what comes back is served again, sizes stay apart, nothing is lost across threads.

TEST(PoolTest, AGivenBackBlockIsServedToTheNextRequestOfItsSize) {
  if (!pool::Pooling()) GTEST_SKIP() << "a sanitizer build hands every request to the heap";
  void* first = pool::Allocate(40);
  pool::Free(first, 40);
  // 33..48 bytes share one class.
  void* again = pool::Allocate(48);
  EXPECT_EQ(again, first);
  void* other = pool::Allocate(64);
  EXPECT_NE(other, first);
  pool::Free(again, 48);
  pool::Free(other, 64);
}

TEST(PoolTest, ASteadyRoundOfRequestsTakesNothingMoreFromTheHeap) {
  if (!pool::Pooling()) GTEST_SKIP() << "a sanitizer build hands every request to the heap";
  auto round = [] {
    std::vector<void*> blocks;
    for (std::size_t size : {8u, 24u, 100u, 500u, 2000u}) blocks.push_back(pool::Allocate(size));
    std::size_t i = 0;
    for (std::size_t size : {8u, 24u, 100u, 500u, 2000u}) pool::Free(blocks[i++], size);
  };
  round();
  const std::uint64_t taken = pool::BlocksTaken();
  for (int i = 0; i < 100; ++i) round();
  EXPECT_EQ(pool::BlocksTaken(), taken);
}

// Bullet's arrays grow an element at a time to the most a step has seen: each growth asks for
// a slightly larger block and then gives the old one back.
TEST(PoolTest, ALargeUnsizedArrayGrowingALittleAtATimeIsServedFromBlocksGivenBack) {
  if (!pool::Pooling()) GTEST_SKIP() << "a sanitizer build hands every request to the heap";
  auto grow = [](std::size_t from, std::size_t to, std::size_t step) {
    void* held = pool::AllocateUnsized(from);
    for (std::size_t size = from + step; size <= to; size += step) {
      void* bigger = pool::AllocateUnsized(size);
      pool::FreeUnsized(held);
      held = bigger;
    }
    pool::FreeUnsized(held);
  };
  struct Case {
    std::size_t from, to, step;
  } cases[] = {
      {2100, 3900, 200},       // within one power of two
      {3000, 40000, 100},      // across several
      {1000, 9000, 8},         // from small blocks into large ones
      {100000, 300000, 5000},  // well above the smallest large class
  };
  for (const Case& c : cases) {
    grow(c.from, c.to, c.step);  // the blocks it needs are made once
    const std::uint64_t taken = pool::BlocksTaken();
    for (int round = 0; round < 3; ++round) grow(c.from, c.to, c.step);
    EXPECT_EQ(pool::BlocksTaken(), taken) << c.from << ".." << c.to;
  }
  // A large block given back serves the next request of its power of two, not another.
  void* first = pool::AllocateUnsized(5000);
  pool::FreeUnsized(first);
  void* again = pool::AllocateUnsized(7000);
  EXPECT_EQ(again, first);
  void* other = pool::AllocateUnsized(9000);
  EXPECT_NE(other, first);
  pool::FreeUnsized(again);
  pool::FreeUnsized(other);
}

TEST(PoolTest, BlocksHoldTheirBytesAtEverySizeIncludingLargeAndUnsized) {
  std::vector<std::pair<unsigned char*, std::size_t>> sized;
  std::vector<std::pair<unsigned char*, std::size_t>> unsized;
  for (std::size_t size : {1u, 16u, 17u, 333u, 2048u, 2049u, 100000u}) {
    auto* a = static_cast<unsigned char*>(pool::Allocate(size));
    auto* b = static_cast<unsigned char*>(pool::AllocateUnsized(size));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % pool::kGrain, 0u) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % pool::kGrain, 0u) << size;
    std::memset(a, static_cast<int>(size & 0xff), size);
    std::memset(b, static_cast<int>((size + 1) & 0xff), size);
    sized.emplace_back(a, size);
    unsized.emplace_back(b, size);
  }
  for (auto [a, size] : sized)
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(a[i], size & 0xff) << size;
  for (auto [b, size] : unsized)
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], (size + 1) & 0xff) << size;
  for (auto [a, size] : sized) pool::Free(a, size);
  for (auto [b, size] : unsized) pool::FreeUnsized(b);
}

TEST(PoolTest, ContainersOnThePoolKeepTheirEntries) {
  std::unordered_map<int, int, std::hash<int>, std::equal_to<int>,
                     pool::Allocator<std::pair<const int, int>>>
      table;
  std::vector<int, pool::Allocator<int>> list;
  for (int i = 0; i < 1000; ++i) {
    table[i] = i * 3;
    list.push_back(i * 7);
  }
  for (int i = 0; i < 1000; i += 2) table.erase(i);
  ASSERT_EQ(table.size(), 500u);
  for (int i = 1; i < 1000; i += 2) EXPECT_EQ(table.at(i), i * 3);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(list[static_cast<size_t>(i)], i * 7);
}

// Two threads make and drop blocks at once, and each gives back blocks the other made: no block
// is ever served to two owners at a time (each owner's mark would be overwritten), and every
// block given back on the other thread is usable again.
TEST(PoolTest, TwoThreadsShareThePoolsWithoutServingABlockTwice) {
  constexpr int kRounds = 2000;
  constexpr int kHeld = 64;
  std::vector<std::atomic<std::uintptr_t>> handoff(kRounds);
  std::atomic<int> faults{0};
  auto worker = [&](std::uintptr_t mark, bool handsOver) {
    std::vector<std::uintptr_t*> held;
    for (int round = 0; round < kRounds; ++round) {
      auto* b = static_cast<std::uintptr_t*>(pool::Allocate(48));
      b[0] = mark;
      b[1] = static_cast<std::uintptr_t>(round);
      held.push_back(b);
      if (static_cast<int>(held.size()) > kHeld) {
        std::uintptr_t* old = held.front();
        held.erase(held.begin());
        if (old[0] != mark) ++faults;
        if (handsOver) {
          handoff[static_cast<size_t>(round)].store(reinterpret_cast<std::uintptr_t>(old));
        } else {
          pool::Free(old, 48);
        }
      }
      // The other thread's handed-over blocks are given back here.
      if (!handsOver)
        if (std::uintptr_t p = handoff[static_cast<size_t>(round)].exchange(0))
          pool::Free(reinterpret_cast<void*>(p), 48);
    }
    for (std::uintptr_t* b : held) {
      if (b[0] != mark) ++faults;
      pool::Free(b, 48);
    }
  };
  std::thread a(worker, 0xA11A, true);
  std::thread b(worker, 0xB22B, false);
  a.join();
  b.join();
  for (auto& slot : handoff)
    if (std::uintptr_t p = slot.exchange(0)) pool::Free(reinterpret_cast<void*>(p), 48);
  EXPECT_EQ(faults.load(), 0);
}

// Objects: their memory is reused, their lives are not.

class Tally : public Component {
 public:
  int hits = 0;
  std::vector<int> seen;
};

class PoolObjectTest : public RuntimeTest {
 protected:
  PoolObjectTest() { runtime(); }
};

TEST_F(PoolObjectTest, RefsToADestroyedObjectStayFalseWhenItsMemoryServesTheNext) {
  Ref<GameObject> old = GameObject::Create("Ball");
  Ref<Tally> oldTally = old->AddComponent<Tally>();
  const void* oldAddress = old.get();
  const void* oldTallyAddress = oldTally.get();
  Destroy(old);
  RunFrames(1);
  ASSERT_FALSE(old);
  ASSERT_FALSE(oldTally);
  Ref<GameObject> next = GameObject::Create("Ball");
  Ref<Tally> nextTally = next->AddComponent<Tally>();
  if (pool::Pooling()) {
    // The same blocks serve the new ones...
    EXPECT_EQ(static_cast<const void*>(next.get()), oldAddress);
    EXPECT_EQ(static_cast<const void*>(nextTally.get()), oldTallyAddress);
  }
  // ...and the old handles still name nothing.
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldTally);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_FALSE(old == next);
  EXPECT_TRUE(next);
  EXPECT_TRUE(nextTally);
  EXPECT_NE(next->InstanceId(), 0u);
}

TEST_F(PoolObjectTest, AnObjectMadeInAReusedBlockStartsAsAFreshOne) {
  Ref<GameObject> old = GameObject::Create("Ball");
  old->SetLayer(9);
  old->SetTag("Thrown");
  Ref<Tally> tally = old->AddComponent<Tally>();
  tally->hits = 41;
  tally->seen = {1, 2, 3};
  tally->SetEnabled(false);
  const uint64_t oldId = old->InstanceId();
  Destroy(old);
  RunFrames(1);
  Ref<GameObject> next = GameObject::Create("Ball");
  Ref<Tally> fresh = next->AddComponent<Tally>();
  EXPECT_EQ(next->layer(), 0);
  EXPECT_EQ(next->tag(), "Untagged");
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(next->components().size(), 2u);  // its transform and the tally
  EXPECT_GT(next->InstanceId(), oldId);
  EXPECT_EQ(fresh->hits, 0);
  EXPECT_TRUE(fresh->seen.empty());
  EXPECT_TRUE(fresh->enabled());
}

}  // namespace
}  // namespace ss::test
