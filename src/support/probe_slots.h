// Linear probing over a power-of-two table of 32-bit slots, each holding an
// index + 1 (0 marks an empty slot). The table is kept at most half full, so
// every probe ends at an empty slot; the caller keeps the hashes and says
// which index holds the key it looks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ProbeSlots {

// The slot holding an index that matches(index), or the empty slot where
// the probe ended.
template <typename Matches>
size_t Find(const std::vector<uint32_t>& slots, uint32_t hash, Matches matches) {
  const size_t mask = slots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots[slot];
    if (entry == 0 || matches(entry - 1))
      return slot;
  }
}

// Files index under hash in the first empty slot of its probe.
inline void Place(std::vector<uint32_t>& slots, uint32_t hash, uint32_t index) {
  const size_t mask = slots.size() - 1;
  size_t slot = hash & mask;
  while (slots[slot] != 0)
    slot = (slot + 1) & mask;
  slots[slot] = index + 1;
}

} // namespace ProbeSlots
