// Linear probing over a power-of-two table of 32-bit slots, each holding an
// index + 1 (0 marks an empty slot). The table is kept at most half full, so
// every probe ends at an empty slot; the caller says which index holds the
// key it looks for, and keeps the hashes (or uses the tagged form below).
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

// Tagged slots, for a caller that keeps no hashes: a slot holds the index + 1
// in the bits below the table's size (the table is at least twice the
// entries, so it fits) and the hash's bits above them as a tag, so that most
// slots of other keys are passed without asking matches. Growing the table
// needs the hashes again.
inline uint32_t TagOf(const std::vector<uint32_t>& slots, uint32_t hash) {
  return hash & ~static_cast<uint32_t>(slots.size() - 1);
}

// The index + 1 filed in a tagged slot, 0 when it is empty.
inline uint32_t TaggedEntry(const std::vector<uint32_t>& slots, size_t slot) {
  return slots[slot] & static_cast<uint32_t>(slots.size() - 1);
}

// The tagged slot holding an index that matches(index), or the empty slot
// where the probe ended.
template <typename Matches>
size_t FindTagged(const std::vector<uint32_t>& slots, uint32_t hash, Matches matches) {
  const size_t mask = slots.size() - 1;
  const uint32_t tag = TagOf(slots, hash);
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots[slot];
    if (entry == 0 || ((entry & ~static_cast<uint32_t>(mask)) == tag && matches((entry & mask) - 1)))
      return slot;
  }
}

// Files index under hash in the empty slot FindTagged ended at.
inline void FillTagged(std::vector<uint32_t>& slots, size_t slot, uint32_t hash, uint32_t index) {
  slots[slot] = TagOf(slots, hash) | (index + 1);
}

// Files index under hash in the first empty tagged slot of its probe.
inline void PlaceTagged(std::vector<uint32_t>& slots, uint32_t hash, uint32_t index) {
  const size_t mask = slots.size() - 1;
  size_t slot = hash & mask;
  while (slots[slot] != 0)
    slot = (slot + 1) & mask;
  FillTagged(slots, slot, hash, index);
}

} // namespace ProbeSlots
