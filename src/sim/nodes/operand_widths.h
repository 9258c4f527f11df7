// What the two-operand arithmetic cells share: their three width holders and
// the way their trace texts show operands.
#pragma once

#include "netdb/param_value.h"
#include "sim/node_base.h"
#include "sim/port_base.h"

#include <array>

namespace Sim {
namespace Frame {

// Slots of the widths array that port rows name.
enum OperandWidth { kWidthA, kWidthB, kWidthO };

// wa, wb and wo from one default: "width" sets all three, then "width_a",
// "width_b" and "width_o" each override their own; every width clamped.
std::array<int, 3> ReadOperandWidths(const NDB::ParamQuery& query, int defaultWidth, const Node_Base& node);

// A port's low 32 bits as a signed number, the way trace texts show operands.
inline int TraceNumber(Port_Base* port) { return static_cast<int>(port->GetValueInt()); }

} // namespace Frame
} // namespace Sim
