/*
 * Sets up the state every port shares, and gives the default 64-bit store, which packs the planes
 * into a 64-bit value for the port's own SetValue.
 */
#include "sim/port_base.h"

#include "sim/port_names.h"

namespace Sim {

Port_Base::Port_Base(const std::string& name, Node_Base* owner, int width)
    : owner_(owner), nameIndex_(InternPortNameIndex(name)), width_(width < 1 ? 1 : width) {}

Port_Base::~Port_Base() = default;

bool Port_Base::SetValue64(const Value64& value) {
  NUVO_UINTEGER wide(0u, 64);
  wide.set_planes64(value.value, value.x, value.flags);
  return SetValue(wide);
}

} // namespace Sim
