// The database's interned texts (port and parameter names, parameter texts):
// each stored once, found by an open-addressed table of hashes. A design has
// few distinct such texts, but looks them up for every port it makes or loads.
#pragma once

#include "netdb/interned_name.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace NDB {

class InternTable {
public:
  // The entry for the text, made when new.
  InternedName* Intern(std::string_view text);
  // Null when the text was never interned.
  InternedName* Find(std::string_view text) const;
  void Clear();

  // Every entry, in the order they were made.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (InternedName& name : names_)
      visit(name);
  }

private:
  struct Slot {
    uint32_t hash = 0;
    InternedName* name = nullptr;
  };

  static uint32_t Hash(std::string_view text);
  size_t SlotOf(std::string_view text, uint32_t hash) const;
  void Grow();

  std::deque<InternedName> names_; // never move
  std::vector<Slot> slots_;
};

} // namespace NDB
