#include "support/arena.h"
#include "support/counted_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
