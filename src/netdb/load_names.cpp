/*
 * Gives entry i's text, asking a node or port for its current name and reading other entries
 * through their stored string pointer.
 */
#include "netdb/load_names.h"

#include "netdb/node.h"
#include "netdb/port.h"

namespace NDB {

std::string_view LoadNames::Text(size_t i) const {
  switch (Kind(i)) {
  case kNode: return NodeAt(i)->GetName();
  case kPort: return PortAt(i)->GetName();
  default: return *reinterpret_cast<const std::string*>(Pointer(i));
  }
}

} // namespace NDB
