// How a port is ended. A node made by its manager keeps its ports in the
// manager's arena next to itself (node_base.h), so a port may not be given back
// to the heap: every std::unique_ptr<Port_Base> asks the port's owner where it
// lives and ends it accordingly.
#pragma once

#include <memory>
#include <type_traits>

namespace Sim {
class Port_Base;
// Runs the port's destructor and gives its memory back unless it lives in an
// arena; null is ignored.
void DestroyPort(Port_Base* port);
} // namespace Sim

namespace std {
template <>
struct default_delete<Sim::Port_Base> {
  constexpr default_delete() noexcept = default;
  template <typename U, typename = enable_if_t<is_convertible<U*, Sim::Port_Base*>::value>>
  default_delete(const default_delete<U>&) noexcept {}
  void operator()(Sim::Port_Base* port) const { Sim::DestroyPort(port); }
};
} // namespace std
