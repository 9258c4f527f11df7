#include "support/arena.h"

#include "support/page_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Blocks double from the first size to the last, so a small arena stays small
// and a large one needs few blocks.
constexpr size_t kFirstBlockBytes = size_t{16} << 10;
constexpr size_t kLargestBlockBytes = PagePool::kBlockBytes;

} // namespace

Arena::~Arena() { Release(); }

void Arena::FreeBlock(const Block& block) {
  if (block.memory == nullptr)
    return; // given back early
  if (block.size >= kLargestBlockBytes)
    PagePool::Give(block.memory, block.size);
  else
    std::free(block.memory);
}

int Arena::ReuseClass(size_t bytes, size_t alignment) {
  if (bytes < sizeof(void*) || (bytes & (bytes - 1)) != 0 || alignment > alignof(void*))
    return -1;
  int power = 0;
  while ((size_t{1} << power) < bytes)
    ++power;
  return power < kReuseClasses ? power : -1;
}

void* Arena::AllocateReusable(size_t bytes, size_t alignment) {
  const int sizeClass = ReuseClass(bytes, alignment);
  if (sizeClass < 0)
    return Allocate(bytes, alignment);
  void*& head = reusable_[sizeClass];
  if (head == nullptr)
    return Allocate(bytes, alignof(void*));
  void* block = head;
  std::memcpy(&head, block, sizeof(void*));
  return block;
}

void Arena::Reuse(void* block, size_t bytes) {
  const int sizeClass = ReuseClass(bytes, alignof(void*));
  if (block == nullptr || sizeClass < 0)
    return;
  std::memcpy(block, &reusable_[sizeClass], sizeof(void*));
  reusable_[sizeClass] = block;
}

void Arena::Release() {
  std::fill(std::begin(reusable_), std::end(reusable_), nullptr);
  for (const Block& block : blocks_)
    FreeBlock(block);
  blocks_.clear();
  block_ = nullptr;
  used_ = 0;
  size_ = 0;
  footprint_ = 0;
}

void Arena::ReleaseBlock(size_t index) {
  if (index + 1 >= blocks_.size() || blocks_[index].memory == nullptr)
    return;
  Block& block = blocks_[index];
  // To the page pool: the owner's successor (the graph a database is built
  // into) takes its next blocks there instead of fresh pages.
  FreeBlock(block);
  footprint_ -= block.size;
  block.memory = nullptr;
}

void Arena::NewBlock(size_t atLeast) {
  size_t size = blocks_.empty() ? kFirstBlockBytes : std::min(size_ * 2, kLargestBlockBytes);
  size = std::max(size, atLeast);
  blocks_.reserve(blocks_.size() + 1);
  char* block = nullptr;
  if (size >= kLargestBlockBytes) {
    // Large blocks come from the page pool, aligned for huge pages (fresh
    // ones ask for them): touching a fresh page is a large part of building
    // a big design, and kept pages an earlier owner gave back cost only
    // their clearing. Always zeroed, as objects made here may count on it;
    // handed back, they go to the pool again.
    size = (size + kLargestBlockBytes - 1) & ~(kLargestBlockBytes - 1);
    block = static_cast<char*>(PagePool::TakeZeroed(size));
  } else {
    block = static_cast<char*>(std::malloc(size));
  }
  if (block == nullptr)
    throw std::bad_alloc();
  blocks_.push_back({block, size});
  block_ = block;
  used_ = 0;
  size_ = size;
  footprint_ += size;
}
