#include "sim/port_base.h"

namespace Sim {

Port_Base::Port_Base(const std::string& name, Node_Base* owner, int width)
    : width_(width < 1 ? 1 : width), owner_(owner), name_(name) {}

Port_Base::~Port_Base() = default;

} // namespace Sim
