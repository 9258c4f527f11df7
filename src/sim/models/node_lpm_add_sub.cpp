/*
 * Declares the adder/subtractor's parameter defaults and ports and hands them, with the
 * zmod_lpm_add_sub library, to BuildFromTables.
 */
#include "sim/models/node_lpm_add_sub.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

const ParamRow kParameters[] = {
    Text("lpm_representation", "UNSIGNED"), Text("lpm_direction", "UNUSED"), Text("lpm_hint", "UNUSED"),
    Text("lpm_type", "lpm_add_sub"),        Integer("lpm_width", 1),         Integer("lpm_pipeline", 0),
};

// dataa, datab and result share lpm_width, so its default of 1 gives one-bit operands. When
// unconnected, add_sub and clken read One, cin and aclr read Zero, and the operands read
// Undefined.
const PortRow kPorts[] = {
    Clock("clock"),
    Input("cin", Bits(1), Unconnected::Zero),
    Input("dataa", WidthOf("lpm_width"), Unconnected::Undefined),
    Input("datab", WidthOf("lpm_width"), Unconnected::Undefined),
    Input("add_sub", Bits(1), Unconnected::One),
    Input("clken", Bits(1), Unconnected::One),
    Input("aclr", Bits(1), Unconnected::Zero),
    Output("result", WidthOf("lpm_width")),
    Output("cout", Bits(1)),
    Output("overflow", Bits(1)),
};

const Tables kTables = {"zmod_lpm_add_sub", kParameters, {}, kPorts};

} // namespace

std::string Node_LpmAddSub::TypeLabel() const { return Labels::Node_LpmAddSub; }

void Node_LpmAddSub::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
