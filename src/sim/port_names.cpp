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

// Every port made asks for one of a few names again and again ("datain",
// "in 000"): the stored copies asked for last, in slots picked by the length
// and three letters, answer most asks with one comparison instead of a hash
// and a bucket walk. A slot only ever holds a stored copy, confirmed letter by
// letter, so a miss merely asks the set.
const std::string*& CachedSlot(const std::string& name) {
  static const std::string* slots[64] = {};
  const size_t n = name.size();
  const size_t key = n == 0 ? 0
                            : n * 7 + static_cast<unsigned char>(name[0]) * 3 +
                                  static_cast<unsigned char>(name[n / 2]) * 5 + static_cast<unsigned char>(name[n - 1]);
  return slots[key & 63];
}

const std::string* Cached(const std::string& name) {
  const std::string* stored = CachedSlot(name);
  return stored != nullptr && *stored == name ? stored : nullptr;
}

} // namespace

const std::string* InternPortName(const std::string& name) {
  if (const std::string* stored = Cached(name))
    return stored;
  const std::string* stored = &*Names().insert(name).first;
  CachedSlot(name) = stored;
  return stored;
}

const std::string* FindPortName(const std::string& name) {
  if (const std::string* stored = Cached(name))
    return stored;
  const auto found = Names().find(name);
  if (found == Names().end())
    return nullptr;
  CachedSlot(name) = &*found;
  return &*found;
}

} // namespace Sim
