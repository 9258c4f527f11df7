/*
 * Keeps one live count per arena block. Each Allocate counts in the last block, the one the arena
 * just allocated from. Done finds an object's block by its address, lowers that block's count and
 * releases the block when the count reaches zero.
 */
#include "support/counted_arena.h"

#include <algorithm>

void CountedArena::CountInLastBlock() {
  const size_t blocks = arena_.BlockCount();
  if (live_.size() != blocks)
    live_.resize(blocks, 0);
  ++live_.back();
}

size_t CountedArena::BlockHolding(uintptr_t address) {
  if (byAddress_.size() != live_.size()) {
    byAddress_.clear();
    for (size_t k = 0; k < live_.size(); ++k)
      byAddress_.emplace_back(reinterpret_cast<uintptr_t>(arena_.BlockStart(k)), k);
    std::sort(byAddress_.begin(), byAddress_.end());
  }
  // The last block starting at or below the address.
  const auto after = std::upper_bound(byAddress_.begin(), byAddress_.end(), std::make_pair(address, SIZE_MAX));
  return after == byAddress_.begin() ? live_.size() : std::prev(after)->second;
}

void CountedArena::Done(const void* object) {
  if (object == nullptr || live_.empty())
    return;
  const size_t block = BlockHolding(reinterpret_cast<uintptr_t>(object));
  if (block >= live_.size() || live_[block] == 0)
    return;
  if (--live_[block] == 0)
    arena_.ReleaseBlock(block);
}

void CountedArena::Release() {
  arena_.Release();
  live_.clear();
  byAddress_.clear();
}
