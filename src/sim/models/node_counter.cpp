/*
 * Describes the counter cell as tables for the model base: nine parameters, each renamed for the
 * model, one clock, eleven inputs and three outputs, all kept in the library named in kTables.
 * CreatePorts hands kTables and the netlist query to BuildFromTables. No pass order is given, so
 * the model receives the parameters in the read order of kParameters.
 */
#include "sim/models/node_counter.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

// The model knows every parameter with "lpm_" in front of its netlist name.
const ParamRow kParameters[] = {
    IntegerAs("width", "lpm_width", 1),
    IntegerAs("modulus", "lpm_modulus", 0),
    TextAs("direction", "lpm_direction", "UNUSED"),
    TextAs("avalue", "lpm_avalue", "UNUSED"),
    TextAs("svalue", "lpm_svalue", "UNUSED"),
    TextAs("pvalue", "lpm_pvalue", "UNUSED"),
    TextAs("type", "lpm_type", "lpm_counter"),
    TextAs("hint", "lpm_hint", "UNUSED"),
    TextAs("port_updown", "lpm_port_updown", "PORT_CONNECTIVITY"),
};

// The widths of data and q follow the width parameter's number, so a netlist width of 8 gives
// 8-bit data and q. An unconnected enable or updown reads one; an unconnected clear, set, load or
// cin reads zero.
const PortRow kPorts[] = {
    Clock("clock"),
    Input("data", WidthOf("width"), Unconnected::Undefined),
    Input("clk_en", Bits(1), Unconnected::One),
    Input("cnt_en", Bits(1), Unconnected::One),
    Input("updown", Bits(1), Unconnected::One),
    Input("aclr", Bits(1), Unconnected::Zero),
    Input("aset", Bits(1), Unconnected::Zero),
    Input("aload", Bits(1), Unconnected::Zero),
    Input("sclr", Bits(1), Unconnected::Zero),
    Input("sset", Bits(1), Unconnected::Zero),
    Input("sload", Bits(1), Unconnected::Zero),
    Input("cin", Bits(1), Unconnected::Zero),
    Output("q", WidthOf("width")),
    Output("cout", Bits(1)),
    // One equality flag per count value 0..15, whatever the width.
    Output("eq", Bits(16)),
};

// The empty braces are the pass order; empty means the read order of kParameters.
const Tables kTables = {"zmod_lpm_counter", kParameters, {}, kPorts};

} // namespace

std::string Node_Counter::TypeLabel() const { return Labels::Node_Counter; }

// The query supplies the netlist's values for the rows of kTables.
void Node_Counter::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
