#include "support/page_memory.h"
#include "support/page_pool.h"
#include "support/paged_vector.h"
#include "support/reserved_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

const size_t kPage = PageMemory::PageBytes();

// Fresh pages filled with one letter, as a set-up would leave them.
char* Written(size_t pages, char letter) {
  char* memory = static_cast<char*>(PageMemory::Map(pages * kPage));
  std::memset(memory, letter, pages * kPage);
  return memory;
}

// The letter at the start of each page (0 for a page never written).
std::string PageLetters(const char* memory, size_t pages) {
  std::string letters;
  for (size_t i = 0; i < pages; ++i) {
    const char c = memory[i * kPage + 64]; // past a kept piece's record
    letters += c == 0 ? '0' : c;
  }
  return letters;
}

// Pages given back while a Keep is alive come back in place of fresh ones,
// with what was written there; a request larger than what is kept is made
// up with fresh pages, and one smaller takes part of a piece.
TEST(PagePoolTest, KeptPagesServeLaterRequestsWholeOrInPart) {
  ASSERT_EQ(PagePool::KeptBytes(), 0u);
  {
    PagePool::Keep keep;
    PagePool::Give(Written(2, 'a'), 2 * kPage);
    PagePool::Give(Written(3, 'b'), 3 * kPage);
    EXPECT_EQ(PagePool::KeptBytes(), 5 * kPage);

    char* one = static_cast<char*>(PagePool::Take(kPage));
    EXPECT_EQ(PageLetters(one, 1), "b");
    EXPECT_EQ(PagePool::KeptBytes(), 4 * kPage);

    char* six = static_cast<char*>(PagePool::Take(6 * kPage));
    EXPECT_EQ(PageLetters(six, 6), "bbaa00");
    EXPECT_EQ(PagePool::KeptBytes(), 0u);
    std::memset(six, 'c', 6 * kPage); // every page of the result is usable

    PagePool::Give(six, 6 * kPage);
    PagePool::Give(one, kPage);
    EXPECT_EQ(PagePool::KeptBytes(), 7 * kPage);
  }
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
}

// Trimming gives back whole pieces, then a piece's tail, until no more than
// asked stays kept; what stays still serves later requests.
TEST(PagePoolTest, TrimKeepsAtMostWhatIsAsked) {
  PagePool::Keep keep;
  PagePool::Give(Written(2, 'a'), 2 * kPage);
  PagePool::Give(Written(3, 'b'), 3 * kPage);
  PagePool::Trim(5 * kPage);
  EXPECT_EQ(PagePool::KeptBytes(), 5 * kPage);
  PagePool::Trim(2 * kPage + 1); // rounded up to whole pages
  EXPECT_EQ(PagePool::KeptBytes(), 3 * kPage);
  PagePool::Trim(kPage);
  EXPECT_EQ(PagePool::KeptBytes(), kPage);
  char* two = static_cast<char*>(PagePool::Take(2 * kPage));
  EXPECT_EQ(PageLetters(two, 2), "a0");
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
  PagePool::Give(two, 2 * kPage);
  PagePool::Trim(0);
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
}

// Only while a Keep is alive are pages kept, and only until the last one goes.
TEST(PagePoolTest, PagesAreKeptOnlyWhileAKeepIsAlive) {
  PagePool::Give(Written(1, 'a'), kPage);
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
  auto outer = std::make_unique<PagePool::Keep>();
  {
    PagePool::Keep inner;
    PagePool::Give(Written(1, 'a'), kPage);
  }
  EXPECT_EQ(PagePool::KeptBytes(), kPage);
  outer.reset();
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
  char* fresh = static_cast<char*>(PagePool::Take(kPage));
  EXPECT_EQ(PageLetters(fresh, 1), "0");
  PagePool::Give(fresh, kPage);
}

// A huge-page-sized request is aligned for huge pages, also when kept pages
// of other alignments make it up.
TEST(PagePoolTest, LargeRequestsAreAlignedToHugePages) {
  PagePool::Keep keep;
  PagePool::Give(Written(3, 'a'), 3 * kPage);
  void* block = PagePool::Take(PagePool::kBlockBytes);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % PagePool::kBlockBytes, 0u);
  EXPECT_EQ(PageLetters(static_cast<char*>(block), 4), "aaa0");
  PagePool::Give(block, PagePool::kBlockBytes);
  void* again = PagePool::Take(PagePool::kBlockBytes);
  EXPECT_EQ(again, block); // the same piece, handed back whole
  PagePool::Give(again, PagePool::kBlockBytes);
}

// Small tables come from the heap, large ones from the pool (the heap too
// under AddressSanitizer); both keep their values through growth, copies and
// swaps.
TEST(PagePoolTest, PagedVectorsHoldTheirValuesAtEverySize) {
  PagePool::Keep keep;
  const size_t large = 3 * PagePool::kPooledFrom / sizeof(int) + 7;
  for (const size_t count : {size_t{0}, size_t{5}, PagePool::kPooledFrom / sizeof(int) - 1, large}) {
    PagedVector<int> values;
    for (size_t i = 0; i < count; ++i)
      values.push_back(static_cast<int>(i * 3));
    PagedVector<int> copy(values);
    PagedVector<int> swapped;
    swapped.swap(copy);
    ASSERT_EQ(swapped.size(), count);
    for (size_t i = 0; i < count; ++i)
      ASSERT_EQ(swapped[i], static_cast<int>(i * 3)) << "entry " << i << " of " << count;
  }
  EXPECT_EQ(PagePool::KeptBytes() > 0, !kPagedTablesFromHeap);
}

// A reserved table holds its entries in place up to the bound and past it
// (growing then), small or large, reserved or not; given back under a Keep, a
// large one leaves only the pages it filled in the pool.
TEST(PagePoolTest, ReservedTablesKeepTheirEntriesAndOnlyFilledPages) {
  const size_t large = 2 * PagePool::kPooledFrom / sizeof(uint64_t);
  struct Case {
    size_t reserved;
    size_t count;
  };
  for (const Case c : {Case{0, 5}, Case{0, large}, Case{10, 3}, Case{10, 40}, Case{large, large / 2},
                       Case{large, large + 3}, Case{SIZE_MAX, 3}}) {
    PagePool::Keep keep;
    {
      ReservedTable<uint64_t> table;
      table.Reserve(c.reserved);
      const uint64_t* start = table.data();
      for (size_t i = 0; i < c.count; ++i)
        table.push_back(i * 7 + 1);
      ASSERT_EQ(table.size(), c.count);
      for (size_t i = 0; i < c.count; ++i)
        ASSERT_EQ(table[i], i * 7 + 1) << "entry " << i << " of " << c.count << ", room for " << c.reserved;
      if (c.count <= c.reserved && c.reserved != SIZE_MAX) {
        EXPECT_EQ(table.data(), start) << "moved within its room";
      }
    }
    if (!kPagedTablesFromHeap && c.reserved == large && c.count <= large) {
      EXPECT_EQ(PagePool::KeptBytes(), (c.count * sizeof(uint64_t) + kPage - 1) / kPage * kPage);
    }
  }
}

} // namespace
