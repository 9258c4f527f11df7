// The database's nodes by name: an open-addressed table of positions in the
// node list, each with its name's hash, so that a million nodes take one
// allocation and a probe rarely touches a node that does not match.
#pragma once

#include "support/paged_vector.h"

#include <cstdint>
#include <string_view>

namespace NDB {

class Node;

// The database's node list: a million entries, so its pages come from the
// page pool as a set-up's other large tables do.
using NodeList = PagedVector<Node*>;

class NodeIndex {
public:
  static constexpr size_t kNone = SIZE_MAX;

  // The position in nodes of the node with that name, or kNone.
  size_t Find(std::string_view name, const NodeList& nodes) const;
  // Files nodes[position], the last of the list (every earlier one is filed).
  void Add(size_t position, const NodeList& nodes);
  // Files every node of the list anew.
  void Rebuild(const NodeList& nodes);
  void Reserve(size_t count, const NodeList& nodes);
  void Clear();
  // Gives the table back until the next Find or Add, which file the nodes
  // anew: for a list that stops growing long before it is looked up again.
  void Drop();

private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t position = 0; // + 1; 0 marks an empty slot
  };

  static uint32_t Hash(std::string_view name);
  void Place(uint32_t hash, size_t position) const;
  // Twice the slots, the filed entries placed anew.
  void Grow();
  // Files the first count nodes in a table of that many slots.
  void Resize(size_t slots, const NodeList& nodes, size_t count) const;

  // A table size for that many nodes (at most half full).
  static size_t SlotsFor(size_t count);
  // Files every node again after a Drop.
  void Restore(const NodeList& nodes) const;

  // Mutable: a Find after Drop restores them.
  mutable PagedVector<Slot> slots_;
  mutable size_t used_ = 0;
  mutable bool dropped_ = false;
};

} // namespace NDB
