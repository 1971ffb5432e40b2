// The pool: blocks given back are handed out again without the heap, small or large, and the
// pooled strings and lists read and convert like the standard ones that code and content hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/pool_allocator.h"
#include "platform/core/pool_containers.h"

namespace tf {
namespace {

TEST(Pool, BlocksOfEverySizeAreUsableAndComeBackWithoutTheHeap) {
  // Small classes, both sides of the small/large border, inside and at the ends of large classes.
  const std::size_t sizes[] = {1, 24, 8192, 8193, 9216, 9217, 16384, 65584, std::size_t{1} << 20, std::size_t{1} << 24};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* a = static_cast<unsigned char*>(PoolAllocator::Allocate(size));
    auto* b = static_cast<unsigned char*>(PoolAllocator::Allocate(size));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a + size <= b || b + size <= a) << "two live blocks never overlap";
    std::memset(a, 0xab, size);
    std::memset(b, 0xcd, size);
    EXPECT_EQ(a[size - 1], 0xab);
    EXPECT_EQ(b[0], 0xcd);
    PoolAllocator::Free(a, size);
    const std::size_t before = bench::AllocationCount();
    void* again = PoolAllocator::Allocate(size);
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    EXPECT_EQ(again, a) << "the block just given back is the next one handed out";
    PoolAllocator::Free(again, size);
    PoolAllocator::Free(b, size);
  }
  // Beyond the largest class the heap serves the block directly, still usable.
  const std::size_t huge = (std::size_t{1} << 24) + 1;
  auto* h = static_cast<unsigned char*>(PoolAllocator::Allocate(huge));
  h[huge - 1] = 7;
  EXPECT_EQ(h[huge - 1], 7);
  PoolAllocator::Free(h, huge);
}

TEST(Pool, AFreedBlockServesSizesOfItsOwnClassAndNeverALargerOne) {
  struct Case {
    std::size_t freed, asked;
    bool reused;
  };
  const Case cases[] = {
      {24, 32, true},        {32, 33, false},        // small classes: 16 bytes apart
      {9216, 8193, true},    {9216, 9217, false},    // the first eighth of the octave above 8 KiB
      {16384, 15361, true},  {16384, 16385, false},  // its last eighth, and the next octave
      {65584, 73728, true},  {73728, 73729, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.freed) + " then " + std::to_string(c.asked));
    void* freed = PoolAllocator::Allocate(c.freed);
    PoolAllocator::Free(freed, c.freed);
    void* asked = PoolAllocator::Allocate(c.asked);
    EXPECT_EQ(asked == freed, c.reused);
    static_cast<unsigned char*>(asked)[c.asked - 1] = 1;
    PoolAllocator::Free(asked, c.asked);
  }
}

TEST(Pool, PooledStringsAndListsConvertAndCompareLikeStandardOnes) {
  const std::string standard = "a name longer than the short-string buffer";
  PoolString s = standard;
  EXPECT_EQ(s, standard);
  EXPECT_EQ(standard, s);
  EXPECT_EQ(s, standard.c_str());
  EXPECT_EQ(s, std::string_view(standard));
  EXPECT_NE(s, "another");
  const std::string back = s;
  EXPECT_EQ(back, standard);
  s = std::string_view("short");
  EXPECT_EQ(s.size(), 5u);
  EXPECT_EQ(s, PoolString("short"));

  PoolVector<int> list = std::vector<int>{3, 1, 2};
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], 3);
  list = {9};
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], 9);
  list = std::vector<int>{};
  EXPECT_TRUE(list.empty());
}


TEST(Pool, ATallyCountsBlocksBySizeAndAReserveHandsThemOutWithoutTheHeap) {
  // Sizes no other test here asks for, so the free lists start short: small, large, near the top.
  const std::size_t sizes[] = {1200, 8176, 13000, (std::size_t{1} << 22) + 4096};
  constexpr std::size_t kCount = 5;
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    PoolDemand tally;
    PoolAllocator::BeginTally(tally);
    PoolAllocator::Free(PoolAllocator::Allocate(size), size);
    PoolAllocator::Free(PoolAllocator::Allocate(size - 1), size - 1);  // the same block size
    PoolAllocator::EndTally();
    ASSERT_EQ(tally.entries.size(), 1u);
    EXPECT_GE(tally.entries[0].size, size);
    EXPECT_EQ(tally.entries[0].count, 2u);

    PoolDemand demand;
    demand.Add(tally, kCount);  // 2 × 5: ten blocks
    PoolAllocator::Reserve(demand);
    EXPECT_GE(PoolAllocator::Available(size), 2 * kCount);
    const std::size_t chunks = PoolAllocator::ChunkCount();
    PoolAllocator::Reserve(demand);
    EXPECT_EQ(PoolAllocator::ChunkCount(), chunks) << "a reserve already met takes nothing more";

    std::vector<void*> blocks;
    blocks.reserve(2 * kCount);
    const std::size_t before = bench::AllocationCount();
    for (std::size_t i = 0; i < 2 * kCount; ++i) blocks.push_back(PoolAllocator::Allocate(size));
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    for (void* b : blocks) static_cast<unsigned char*>(b)[size - 1] = 3;
    for (void* b : blocks) PoolAllocator::Free(b, size);
  }
}

}  // namespace
}  // namespace tf
