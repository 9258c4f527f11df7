/*
 * Describes the accumulator cell as tables: seven parameters under their own names, one clock,
 * seven inputs and three outputs. CreatePorts hands them with the netlist query to
 * BuildFromTables.
 */
#include "sim/models/node_hem_accumulate.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

const ParamRow kParameters[] = {
    Text("lpm_representation", "UNSIGNED"),
    Text("use_wys", "ON"),
    Text("lpm_hint", "UNUSED"),
    Text("lpm_type", "hemaccumulate"),
    Integer("width_in", 4),
    Integer("width_out", 8),
    Integer("extra_latency", 0),
};

// data and result take their widths from two separate parameters, so with the defaults of 4 and 8,
// result is four bits wider than data. An unconnected add_sub or clken reads one; the other inputs
// read zero or undefined.
const PortRow kPorts[] = {
    Clock("clock"),
    Input("cin", Bits(1), Unconnected::Zero),
    Input("data", WidthOf("width_in"), Unconnected::Undefined),
    Input("add_sub", Bits(1), Unconnected::One),
    Input("sload", Bits(1), Unconnected::Zero),
    Input("clken", Bits(1), Unconnected::One),
    Input("sign_data", Bits(1), Unconnected::Zero),
    Input("aclr", Bits(1), Unconnected::Zero),
    Output("result", WidthOf("width_out")),
    Output("cout", Bits(1)),
    Output("overflow", Bits(1)),
};

// The empty pass order keeps the read order of kParameters.
const Tables kTables = {"zmod_hemaccumulate", kParameters, {}, kPorts};

} // namespace

std::string Node_HemAccumulate::TypeLabel() const { return Labels::Node_HemAccumulate; }

void Node_HemAccumulate::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  BuildFromTables(kTables, parameterQuery);
}

} // namespace Sim
