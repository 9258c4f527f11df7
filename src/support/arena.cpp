#include "support/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Blocks double from the first size to the last, so a small arena stays small
// and a large one needs few blocks.
constexpr size_t kFirstBlockBytes = size_t{16} << 10;
constexpr size_t kLargestBlockBytes = size_t{2} << 20;

} // namespace

Arena::~Arena() { Release(); }

void Arena::BlockFree::operator()(char* block) const { std::free(block); }

void Arena::Release() {
  blocks_.clear();
  block_ = nullptr;
  used_ = 0;
  size_ = 0;
  footprint_ = 0;
}

void Arena::NewBlock(size_t atLeast) {
  size_t size = blocks_.empty() ? kFirstBlockBytes : std::min(size_ * 2, kLargestBlockBytes);
  size = std::max(size, atLeast);
  char* block = nullptr;
  if (size >= kLargestBlockBytes) {
    // Large blocks are aligned for huge pages: touching a fresh page is a
    // large part of building a big database, and huge pages take far fewer
    // faults. The advice is only a hint; without it the block works the same.
    size = (size + kLargestBlockBytes - 1) & ~(kLargestBlockBytes - 1);
    block = static_cast<char*>(std::aligned_alloc(kLargestBlockBytes, size));
    if (block != nullptr)
      madvise(block, size, MADV_HUGEPAGE);
  } else {
    block = static_cast<char*>(std::malloc(size));
  }
  if (block == nullptr)
    throw std::bad_alloc();
  blocks_.emplace_back(block);
  block_ = block;
  used_ = 0;
  size_ = size;
  footprint_ += size;
}
