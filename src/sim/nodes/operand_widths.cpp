/*
 * Reads a two-operand cell's three widths from its parameters, each starting at one default and
 * each clamped against the node.
 */
#include "sim/nodes/operand_widths.h"

#include "sim/nodes/node_frame.h"

namespace Sim {
namespace Frame {

namespace {
// Two rows per slot: with width=16 and width_b=8 the result is 16, 8, 16.
const ParamRead kReads[] = {{"width", kWidthA},   {"width", kWidthB},   {"width", kWidthO},
                            {"width_a", kWidthA}, {"width_b", kWidthB}, {"width_o", kWidthO}};
} // namespace

std::array<int, 3> ReadOperandWidths(const NDB::ParamQuery& query, int defaultWidth, const Node_Base& node) {
  NDB::ParamValue holders[] = {defaultWidth, defaultWidth, defaultWidth};
  ReadParameters(query, kReads, holders);
  return {ClampWidth(holders[kWidthA].GetInt(), node), ClampWidth(holders[kWidthB].GetInt(), node),
          ClampWidth(holders[kWidthO].GetInt(), node)};
}

} // namespace Frame
} // namespace Sim
