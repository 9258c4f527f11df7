#include "sim/port_names.h"

#include "netdb/text_hash.h"

#include <unordered_set>

namespace Sim {

namespace {

// Names are short: the quick text hash instead of the library's.
struct NameHash {
  size_t operator()(const std::string& name) const { return NDB::TextHash(name); }
};

// Nodes of the set never move, so the addresses handed out stay valid.
std::unordered_set<std::string, NameHash>& Names() {
  static std::unordered_set<std::string, NameHash> names;
  return names;
}

} // namespace

const std::string* InternPortName(const std::string& name) { return &*Names().insert(name).first; }

const std::string* FindPortName(const std::string& name) {
  const auto found = Names().find(name);
  return found == Names().end() ? nullptr : &*found;
}

} // namespace Sim
