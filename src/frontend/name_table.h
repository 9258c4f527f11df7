// The signal names of a netlist, each stored once and known by a number, so
// that the grammar's records hold numbers instead of strings and a name is
// hashed once per occurrence in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Parser {

class NameTable {
public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The name's number, entering it when new.
  uint32_t Intern(std::string_view name);
  // The name's number; kNone when it was never entered.
  uint32_t Find(std::string_view name) const;
  std::string_view Name(uint32_t id) const { return {starts_[id], lengths_[id]}; }
  size_t Size() const { return starts_.size(); }
  // Gives back the lookup by text (slots and hashes) and keeps the texts by
  // id, which is all the wiring reads; a later Intern or Find restores it.
  void DropLookup();

private:
  static uint32_t Hash(std::string_view name);
  // The slot that holds the name, or the empty slot where it would go.
  size_t SlotOf(std::string_view name, uint32_t hash) const;
  void Grow();
  void RestoreLookup() const;
  // Files every id in the (empty) slots by its hash.
  void PlaceAll() const;
  const char* Store(std::string_view name);

  // Text in large blocks that never move, so the names' addresses stay valid.
  static constexpr size_t kBlockSize = size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t blockUsed_ = kBlockSize;
  std::vector<const char*> starts_;
  std::vector<uint32_t> lengths_;
  // Mutable: a Find after DropLookup restores them.
  mutable std::vector<uint32_t> hashes_;
  // Open addressing: number + 1 in each used slot, 0 in an empty one.
  mutable std::vector<uint32_t> slots_;
  mutable bool lookupDropped_ = false;
};

} // namespace Parser
