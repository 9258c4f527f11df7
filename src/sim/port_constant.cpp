/*
 * Stores a constant port's value once at its own width, and stretches it to other widths by its
 * top bit.
 */
#include "sim/port_constant.h"

namespace Sim {

Port_Constant::Port_Constant(const std::string& name, Node_Base* owner, const NUVO_UINTEGER& constant)
    : Port_Out(name, owner, constant.width()) {
  StoreCurrent(constant);
}

NUVO_UINTEGER Port_Constant::AtWidth(int width) const {
  NUVO_UINTEGER value(0, width);
  if (current_->has_x()) {
    value.set_all_x();
    return value;
  }
  // Only the top bit decides: 0 gives all zeros at the new width, 1 gives all ones.
  if (current_->bit(current_->width() - 1) == 0)
    return value;
  return ~value;
}

} // namespace Sim
