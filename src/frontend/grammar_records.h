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

// Names are numbers of the grammar's NameTable.
inline constexpr uint32_t kNoName = UINT32_MAX;

// What drives a declared wire.
enum class WireSource : uint8_t {
  None,
  Instance, // an instance output: the port is known from the start
  Zero,     // tied to constant bits
  One,
  Signal, // tied to a name that is no declared wire (refused when resolved)
};

// One entry of the wire table, indexed by name: a declared wire, or an alias
// of another wire. 32 bytes: a large netlist holds millions while it is read.
struct WireInfo {
  // Whether the entry of that name is a declared wire: not an alias, or an
  // alias of itself (a wire assigned to itself stays the wire it was).
  bool DeclaredAs(uint32_t name) const { return exists && (!isAlias || aliasTarget == name); }

  NDB::Port* port = nullptr; // the driver, complete after resolution; not owned
  int width = 0;
  uint32_t aliasTarget = kNoName;
  uint32_t tieSignal = kNoName; // the name of a Signal tie
  // Width lookups follow aliases through the entries; a shortcut toward the
  // chain's end is valid in its epoch only.
  uint32_t widthJump = kNoName;
  uint32_t widthEpoch = 0;
  WireSource source = WireSource::None;
  bool exists = false;
  bool isAlias = false;
  bool aliasedTo = false; // some alias entry has this entry as its target
};
static_assert(sizeof(WireInfo) <= 32, "a wire entry is kept small");

namespace TermKind {
inline constexpr int8_t Unset = -1;
inline constexpr int8_t Zero = 0;   // constant zero bits
inline constexpr int8_t One = 1;    // constant one bits
inline constexpr int8_t Signal = 2; // a named signal
} // namespace TermKind

// One term of a connection or assignment, standing for `copies` terms in a
// row (a replicated name; more copies take more terms). Constants carry
// [width-1:0]. Sixteen bytes: a large design holds millions until wiring.
struct Term {
  static constexpr uint32_t kMaxCopies = UINT8_MAX;

  uint32_t name = kNoName;
  int hi = 0; // the written range, as in BitRange
  int lo = 0;
  uint8_t copies = 1;
  int8_t kind = TermKind::Unset;
  bool inverted = false;
  bool hasRange = false;

  BitRange Range() const { return {hi, lo, hasRange}; }
  void SetRange(const BitRange& range) {
    hi = range.hi;
    lo = range.lo;
    hasRange = range.hasRange;
  }
};

// A connection wired after the whole module is read: an instance input
// (dest), or a design output named topName. Its terms follow those of the
// connections before it in the parser's term list, in source order,
// leftmost first.
struct Connection {
  NDB::Port* dest = nullptr;
  uint32_t topName = kNoName;
  uint32_t termCount = 0;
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
