/*
 * Maps node names to positions in the node list through an open-addressed, linearly probed table.
 * Each slot holds the name's hash and the position plus one, so zero means empty. The table size
 * is a power of two and is kept at most half full, so every probe reaches an empty slot. Drop
 * frees the slots and marks the table stale, and the next Find, Reserve or Add rebuilds it from
 * the list.
 */
#include "netdb/node_index.h"
#include "netdb/text_hash.h"

#include "netdb/node.h"

namespace NDB {

uint32_t NodeIndex::Hash(std::string_view name) { return TextHash(name); }

size_t NodeIndex::Find(std::string_view name, const NodeList& nodes) const {
  Restore(nodes);
  if (slots_.empty())
    return kNone;
  const uint32_t hash = Hash(name);
  // The size is a power of two, so masking wraps a slot back to 0.
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& entry = slots_[slot];
    if (entry.position == 0)
      return kNone;
    // Hashes are compared first, so most mismatched slots never touch a node.
    if (entry.hash == hash && nodes[entry.position - 1]->GetName() == name)
      return entry.position - 1;
  }
}

void NodeIndex::Place(uint32_t hash, size_t position) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = hash & mask;
  // Entries are never removed, so the first empty slot ends the probe.
  while (slots_[slot].position != 0)
    slot = (slot + 1) & mask;
  slots_[slot] = {hash, static_cast<uint32_t>(position + 1)};
}

void NodeIndex::Resize(size_t slots, const NodeList& nodes, size_t count) const {
  slots_.assign(slots, Slot{});
  used_ = 0;
  for (size_t i = 0; i < count; ++i) {
    Place(Hash(nodes[i]->GetName()), i);
    ++used_;
  }
}

void NodeIndex::Reserve(size_t count, const NodeList& nodes) {
  Restore(nodes);
  // At most half the slots are used, so every probe ends at an empty one.
  size_t slots = slots_.empty() ? 64 : slots_.size();
  // For 100 nodes: 64 becomes 128, then 256, the first size of at least 200.
  while (slots < count * 2)
    slots *= 2;
  if (slots != slots_.size())
    Resize(slots, nodes, nodes.size());
}

void NodeIndex::Add(size_t position, const NodeList& nodes) {
  // The new node is the last of the list: restoring files only the earlier ones.
  if (dropped_) {
    dropped_ = false;
    // Only the nodes before position are filed; the new one is placed below.
    Resize(SlotsFor(position), nodes, position);
  }
  // With 64 slots and 32 used, (33) * 2 = 66 > 64, so the 33rd entry doubles the table first.
  if ((used_ + 1) * 2 > slots_.size())
    Grow();
  Place(Hash(nodes[position]->GetName()), position);
  ++used_;
}

void NodeIndex::Grow() {
  // The slots carry the hashes, so growing touches no node.
  PagedVector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& entry : old)
    if (entry.position != 0)
      Place(entry.hash, entry.position - 1);
}

void NodeIndex::Rebuild(const NodeList& nodes) {
  dropped_ = false;
  Resize(SlotsFor(nodes.size()), nodes, nodes.size());
}

void NodeIndex::Restore(const NodeList& nodes) const {
  if (!dropped_)
    return;
  dropped_ = false;
  Resize(SlotsFor(nodes.size()), nodes, nodes.size());
}

size_t NodeIndex::SlotsFor(size_t count) {
  size_t slots = 64;
  // The extra 2 leaves room for the next Add: 31 nodes fit in 64 slots, 32 nodes need 66 and get
  // 128.
  while (slots < count * 2 + 2)
    slots *= 2;
  return slots;
}

void NodeIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
  dropped_ = false;
}

void NodeIndex::Drop() {
  Clear();
  dropped_ = true;
}

} // namespace NDB
