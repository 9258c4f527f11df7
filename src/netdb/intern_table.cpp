/*
 * Interns texts: each distinct text is stored once in names_, a deque whose entries keep their
 * addresses, and slots_ finds it by hash with linear probing over a power-of-two table. Intern
 * grows the table before probing, so at most half the slots are used.
 */
#include "netdb/intern_table.h"

#include "netdb/text_hash.h"

namespace NDB {

uint32_t InternTable::Hash(std::string_view text) { return TextHash(text); }

size_t InternTable::SlotOf(std::string_view text, uint32_t hash) const {
  // The size is 32 times a power of two, so the mask wraps the probe.
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& entry = slots_[slot];
    // Stops at the matching entry or at the first empty slot, where Intern places a new text.
    if (entry.name == nullptr || (entry.hash == hash && entry.name->text == text))
      return slot;
  }
}

InternedName* InternTable::Find(std::string_view text) const {
  if (slots_.empty())
    return nullptr;
  return slots_[SlotOf(text, Hash(text))].name;
}

InternedName* InternTable::Intern(std::string_view text) {
  // At most half the slots are used, so every probe ends at an empty one.
  if ((names_.size() + 1) * 2 > slots_.size())
    Grow();
  const uint32_t hash = Hash(text);
  Slot& slot = slots_[SlotOf(text, hash)];
  if (slot.name == nullptr)
    slot = {hash, &names_.emplace_back(text)};
  return slot.name;
}

void InternTable::Grow() {
  std::vector<Slot> old(slots_.empty() ? 32 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& entry : old) {
    if (entry.name == nullptr)
      continue;
    // Stored hashes are reused and no texts are compared, since the entries are already distinct.
    size_t slot = entry.hash & mask;
    while (slots_[slot].name != nullptr)
      slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

void InternTable::Clear() {
  names_.clear();
  slots_.clear();
}

} // namespace NDB
