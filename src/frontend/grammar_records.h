// The records the netlist grammar keeps while it reads a module.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NDB {
class Port;
}

namespace Parser {

// A written bit range, most significant bit first; no range counts 1 bit.
struct BitRange {
  int hi = 0;
  int lo = 0;
  bool hasRange = false;

  int64_t Width() const { return int64_t{hi} - lo + 1; }
};

struct IoDecl {
  std::string name;
  BitRange range;
  bool isInput = true;
};

// One entry of the wire table. An entry is a declared wire exactly when its
// name equals its key; an alias entry carries its target's name instead.
struct WireInfo {
  std::string name;
  int width = 0;
  std::string sourceNode; // the driving instance, "(top)" for a constant
  std::string sourcePort;
  NDB::Port* port = nullptr; // resolved after parsing; not owned
  bool isAlias = false;
  std::string aliasTarget;
  // Kept for width lookups, which follow aliases through the entries
  // themselves rather than by name.
  const std::string* key = nullptr; // this entry's own name in the table
  WireInfo* aliasEntry = nullptr;   // the target's entry, for an alias
  bool aliasedTo = false;           // some alias entry has this entry as its target
  WireInfo* widthJump = nullptr;    // an entry further along the chain, valid in widthEpoch
  uint64_t widthEpoch = 0;
};

namespace TermKind {
inline constexpr int Unset = -1;
inline constexpr int Zero = 0;   // constant zero bits
inline constexpr int One = 1;    // constant one bits
inline constexpr int Signal = 2; // a named signal
} // namespace TermKind

// One term of a connection or assignment. Constants carry [width-1:0].
struct Term {
  std::string name;
  int kind = TermKind::Unset;
  bool inverted = false;
  BitRange range;
};

// A connection wired after the whole module is read: an instance input, or a
// design output when destInstance is "(top)".
struct Connection {
  std::string destInstance;
  std::string destPort;
  std::vector<Term> terms; // source order, leftmost first
};

// Orders I/O declarations by their position in the module header. Names the
// header does not list come after all listed ones; a stable sort keeps them in
// declaration order.
class IoDeclOrder {
public:
  explicit IoDeclOrder(const std::map<std::string, int>& headerOrder) : headerOrder_(headerOrder) {}
  bool operator()(const IoDecl& a, const IoDecl& b) const { return Position(a) < Position(b); }

private:
  int Position(const IoDecl& decl) const {
    const auto found = headerOrder_.find(decl.name);
    return found != headerOrder_.end() ? found->second : INT_MAX;
  }

  const std::map<std::string, int>& headerOrder_;
};

} // namespace Parser
