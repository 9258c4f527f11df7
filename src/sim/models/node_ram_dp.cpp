/*
 * Declares the dual-port RAM's parameters and ports and hands them, with the zmod_lpm_ram_dp
 * library, to BuildFromTables.
 */
#include "sim/models/node_ram_dp.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

// Every parameter reaches the model under its library name. The memory file is
// passed as written: this cell neither searches for it nor reports it missing.
const ParamRow kParameters[] = {
    IntegerAs("width", "lpm_width", 1),
    IntegerAs("addr_wid", "lpm_widthad", 1),
    IntegerAs("ram_size", "lpm_numwords", 1),
    TextAs("input", "lpm_indata", "REGISTERED"),
    TextAs("r_ctrl", "lpm_rdaddress_control", "REGISTERED"),
    TextAs("w_ctrl", "lpm_wraddress_control", "REGISTERED"),
    TextAs("output", "lpm_outdata", "REGISTERED"),
    TextAs("file", "lpm_file", "UNUSED"),
    TextAs("eab", "use_eab", "OFF"),
    TextAs("use_r_en", "rden_used", "TRUE"),
    TextAs("device_fam", "intended_device_family", "ZOLT20KE"),
    TextAs("type", "lpm_type", "lpm_ram_dp"),
    TextAs("hint", "lpm_hint", "UNUSED"),
};

// Both address buses share addr_wid, and data and q share width. For example, width 16 with
// addr_wid 8 gives a 16-bit data bus, two 8-bit address buses and a 16-bit q. When unconnected,
// every enable reads One, and addresses and data read Undefined.
const PortRow kPorts[] = {
    Clock("rdclock"),
    Clock("wrclock"),
    Input("data", WidthOf("width"), Unconnected::Undefined),
    Input("rdaddress", WidthOf("addr_wid"), Unconnected::Undefined),
    Input("wraddress", WidthOf("addr_wid"), Unconnected::Undefined),
    Input("rdclken", Bits(1), Unconnected::One),
    Input("wrclken", Bits(1), Unconnected::One),
    Input("rden", Bits(1), Unconnected::One),
    Input("wren", Bits(1), Unconnected::One),
    Output("q", WidthOf("width")),
};

// ram_size and the other text rows size no port; they only reach the model.
const Tables kTables = {"zmod_lpm_ram_dp", kParameters, {}, kPorts};

} // namespace

std::string Node_RamDP::TypeLabel() const { return Labels::Node_RamDP; }

void Node_RamDP::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
