#include "sim/port_names.h"

#include "netdb/text_hash.h"

#include <unordered_map>
#include <vector>

namespace Sim {

namespace {

// Names are short: the quick text hash instead of the library's.
struct NameHash {
  size_t operator()(const std::string& name) const { return NDB::TextHash(name); }
};

// Each stored copy with its number. Nodes of the map never move, so the
// addresses handed out stay valid.
using NameMap = std::unordered_map<std::string, uint32_t, NameHash>;
using Stored = NameMap::value_type;

NameMap& Names() {
  static NameMap names;
  return names;
}

// The stored copies by number.
std::vector<const std::string*>& ByIndex() {
  static std::vector<const std::string*> byIndex;
  return byIndex;
}

// Every port made asks for one of a few names again and again ("datain",
// "in 000"): the stored copies asked for last, in slots picked by the length
// and three letters, answer most asks with one comparison instead of a hash
// and a bucket walk. A slot only ever holds a stored copy, confirmed letter by
// letter, so a miss merely asks the map.
const Stored*& CachedSlot(const std::string& name) {
  static const Stored* slots[64] = {};
  const size_t n = name.size();
  const size_t key = n == 0 ? 0
                            : n * 7 + static_cast<unsigned char>(name[0]) * 3 +
                                  static_cast<unsigned char>(name[n / 2]) * 5 + static_cast<unsigned char>(name[n - 1]);
  return slots[key & 63];
}

const Stored* Cached(const std::string& name) {
  const Stored* stored = CachedSlot(name);
  return stored != nullptr && stored->first == name ? stored : nullptr;
}

const Stored& Intern(const std::string& name) {
  if (const Stored* stored = Cached(name))
    return *stored;
  auto at = Names().find(name);
  if (at == Names().end()) {
    at = Names().emplace(name, static_cast<uint32_t>(ByIndex().size())).first;
    ByIndex().push_back(&at->first);
    portNamesByIndex = ByIndex().data();
  }
  CachedSlot(name) = &*at;
  return *at;
}

} // namespace

const std::string* InternPortName(const std::string& name) { return &Intern(name).first; }

uint32_t InternPortNameIndex(const std::string& name) { return Intern(name).second; }

const std::string* const* portNamesByIndex = nullptr;

const std::string* FindPortName(const std::string& name) {
  if (const Stored* stored = Cached(name))
    return &stored->first;
  const auto found = Names().find(name);
  if (found == Names().end())
    return nullptr;
  CachedSlot(name) = &*found;
  return &found->first;
}

} // namespace Sim
