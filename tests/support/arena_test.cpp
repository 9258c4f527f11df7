#include "support/arena.h"

#include <gtest/gtest.h>

#include <cstdint>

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

} // namespace
