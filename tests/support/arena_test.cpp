#include "support/arena.h"
#include "support/counted_arena.h"
#include "support/page_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uintptr_t Address(const void* place) { return reinterpret_cast<uintptr_t>(place); }

// Nodes ask for a cache line, or for a line at a chosen byte inside them: the
// address must be aligned, not the place within the block (malloc gives
// blocks at 16 bytes), across block changes and after unaligned requests.
TEST(ArenaTest, AlignsTheAddressOrTheChosenByteInside) {
  Arena memory;
  for (int i = 0; i < 2000; ++i) {
    memory.Allocate(8 + static_cast<size_t>(i % 7) * 8, 8);
    EXPECT_EQ(Address(memory.Allocate(120, 64)) % 64, 0u);
    auto* tail = static_cast<char*>(memory.AllocateAligning(128, 64, 104));
    EXPECT_EQ(Address(tail + 104) % 64, 0u);
  }
}

// A block leaves once every object counted in it is done with, whatever the
// order; the block allocations go on from stays until the arena goes.
TEST(CountedArenaTest, GivesBackEachBlockOnceItsObjectsAreDone) {
  struct Record {
    char bytes[1000];
  };
  CountedArena memory;
  std::vector<Record*> records;
  // Blocks of 16, 32 and 64 KB: 16 records, 32, then the other 52.
  for (int i = 0; i < 100; ++i)
    records.push_back(memory.New<Record>());
  constexpr size_t kKB = 1024;
  ASSERT_EQ(memory.Footprint(), 112 * kKB);
  for (int i = 0; i < 48; i += 2)
    memory.Done(records[static_cast<size_t>(i)]);
  EXPECT_EQ(memory.Footprint(), 112 * kKB);
  for (int i = 1; i < 16; i += 2)
    memory.Done(records[static_cast<size_t>(i)]);
  EXPECT_EQ(memory.Footprint(), 96 * kKB);
  for (int i = 99; i >= 17; i -= 2)
    memory.Done(records[static_cast<size_t>(i)]);
  EXPECT_EQ(memory.Footprint(), 64 * kKB);
  for (int i = 48; i < 100; i += 2)
    memory.Done(records[static_cast<size_t>(i)]);
  EXPECT_EQ(memory.Footprint(), 64 * kKB);
  memory.Release();
  EXPECT_EQ(memory.Footprint(), 0u);
}

// A large block a counted arena gives back early goes to the page pool while
// a Keep is alive, and the next arena's large block is made of it: written
// by its first owner, it reads as zero all the same.
TEST(CountedArenaTest, LargeBlocksGivenBackServeTheNextArenaZeroed) {
  struct Record {
    char bytes[1 << 20];
  };
  PagePool::Keep keep;
  CountedArena first;
  std::vector<Record*> records;
  while (first.Footprint() < 4 * PagePool::kBlockBytes)
    records.push_back(first.New<Record>());
  // The first block (from the heap) holds one record, each next one two.
  std::memset(records[1], 'a', sizeof(Record));
  std::memset(records[2], 'b', sizeof(Record));
  const size_t kept = PagePool::KeptBytes();
  first.Done(records[1]);
  first.Done(records[2]); // the arena's first 2 MB block, now done with
  EXPECT_EQ(PagePool::KeptBytes(), kept + PagePool::kBlockBytes);

  Arena next;
  const char* block = static_cast<const char*>(next.Allocate(PagePool::kBlockBytes, 8));
  EXPECT_EQ(PagePool::KeptBytes(), kept);
  for (size_t i = 0; i < PagePool::kBlockBytes; i += 4096)
    ASSERT_EQ(block[i], 0) << "at " << i;
}

} // namespace
