#include "sim/port_names.h"

#include <unordered_set>

namespace Sim {

namespace {

// Nodes of the set never move, so the addresses handed out stay valid.
std::unordered_set<std::string>& Names() {
  static std::unordered_set<std::string> names;
  return names;
}

} // namespace

const std::string* InternPortName(const std::string& name) { return &*Names().insert(name).first; }

const std::string* FindPortName(const std::string& name) {
  const auto found = Names().find(name);
  return found == Names().end() ? nullptr : &*found;
}

} // namespace Sim
