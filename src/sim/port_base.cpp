#include "sim/port_base.h"

#include "sim/port_names.h"

namespace Sim {

Port_Base::Port_Base(const std::string& name, Node_Base* owner, int width)
    : owner_(owner), name_(InternPortName(name)), width_(width < 1 ? 1 : width) {}

Port_Base::~Port_Base() = default;

} // namespace Sim
