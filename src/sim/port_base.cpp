#include "sim/port_base.h"

namespace Sim {

Port_Base::Port_Base(const std::string& name, Node_Base* owner, int width)
    : owner_(owner), name_(std::make_unique<const std::string>(name)), width_(width < 1 ? 1 : width) {}

Port_Base::~Port_Base() = default;

} // namespace Sim
