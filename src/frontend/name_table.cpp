/*
 * Interns names in an open-addressed table whose slots hold id + 1, and copies their texts into
 * blocks that never move, so every Name view stays valid. Intern grows the table to keep it at
 * most half full before probing, while Find only probes. DropLookup frees hashes and slots; the
 * next Intern or Find rebuilds both from the stored texts first.
 */
#include "frontend/name_table.h"

#include "support/probe_slots.h"

#include <cstring>

namespace Parser {

uint32_t NameTable::Hash(std::string_view name) {
  // FNV-1a: names are short, and this is quick to compute.
  uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

size_t NameTable::SlotOf(std::string_view name, uint32_t hash) const {
  // The stored hash is compared before the text, so most colliding ids cost no string comparison.
  return ProbeSlots::Find(slots_, hash, [&](uint32_t id) { return hashes_[id] == hash && Name(id) == name; });
}

uint32_t NameTable::Find(std::string_view name) const {
  RestoreLookup();
  if (slots_.empty())
    return kNone;
  const uint32_t entry = slots_[SlotOf(name, Hash(name))];
  // An empty slot means the name is absent; otherwise the slot holds id + 1.
  return entry == 0 ? kNone : entry - 1;
}

uint32_t NameTable::Intern(std::string_view name) {
  RestoreLookup();
  // At most half the slots are used, so every probe ends at an empty one.
  if ((starts_.size() + 1) * 2 > slots_.size())
    Grow();
  const uint32_t hash = Hash(name);
  const size_t slot = SlotOf(name, hash);
  if (slots_[slot] != 0)
    return slots_[slot] - 1;
  const auto id = static_cast<uint32_t>(starts_.size());
  starts_.push_back(Store(name));
  lengths_.push_back(static_cast<uint32_t>(name.size()));
  hashes_.push_back(hash);
  slots_[slot] = id + 1;
  return id;
}

void NameTable::DropLookup() {
  hashes_ = std::vector<uint32_t>();
  slots_ = std::vector<uint32_t>();
  lookupDropped_ = true;
}

void NameTable::RestoreLookup() const {
  if (!lookupDropped_)
    return;
  lookupDropped_ = false;
  if (starts_.empty())
    return;
  hashes_.reserve(starts_.size());
  for (uint32_t id = 0; id < starts_.size(); ++id)
    hashes_.push_back(Hash(Name(id)));
  // The smallest power of two from 1024 that meets Intern's half-full rule, e.g. 600 names give
  // 1202 > 1024, so 2048.
  size_t slots = 1024;
  while ((starts_.size() + 1) * 2 > slots)
    slots *= 2;
  slots_.assign(slots, 0);
  PlaceAll();
}

void NameTable::Grow() {
  // Re-slots every id from its kept hash; no text is hashed again.
  slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  PlaceAll();
}

void NameTable::PlaceAll() const {
  for (uint32_t id = 0; id < starts_.size(); ++id)
    ProbeSlots::Place(slots_, hashes_[id], id);
}

const char* NameTable::Store(std::string_view name) {
  if (name.size() >= kBlockSize) {
    // A name of a block or more (the tokenizer never makes one) gets a block of its own.
    blocks_.push_back(std::make_unique<char[]>(name.size()));
    // Marking this block full makes the next nonempty name open a fresh block.
    blockUsed_ = kBlockSize;
    std::memcpy(blocks_.back().get(), name.data(), name.size());
    return blocks_.back().get();
  }
  if (blocks_.empty() || name.size() > kBlockSize - blockUsed_) {
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    blockUsed_ = 0;
  }
  char* start = blocks_.back().get() + blockUsed_;
  // An empty name copies nothing and gets the current block position.
  if (!name.empty())
    std::memcpy(start, name.data(), name.size());
  blockUsed_ += name.size();
  return start;
}

} // namespace Parser
