/*
 * Describes the dual-clock FIFO cell as tables: nineteen parameters under their own names, two
 * clocks, four inputs and seven outputs, with the library named in kTables. CreatePorts hands the
 * tables and the netlist query to BuildFromTables. Port widths follow the parameter holders, so
 * lpm_width sizes data and q, and lpm_widthu sizes both used-word counts.
 */
#include "sim/models/node_dual_fifo.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

// Integer rows pass the holder's number, 0 when the netlist gave a text. Text rows pass the text,
// or the number in decimal when the text is empty.
const ParamRow kParameters[] = {
    Integer("lpm_width", 1),         Integer("lpm_widthu", 1),
    Integer("lpm_numwords", 2),      Integer("delay_rdusedw", 1),
    Integer("delay_wrusedw", 1),     Integer("rdsync_delaypipe", 3),
    Integer("wrsync_delaypipe", 3),  Text("intended_device_family", "ZOLT20KE"),
    Text("lpm_showahead", "OFF"),    Text("add_usedw_msb_bit", "OFF"),
    Text("write_aclr_synch", "OFF"), Text("underflow_checking", "ON"),
    Text("overflow_checking", "ON"), Text("clocks_are_synchronized", "FALSE"),
    Text("use_eab", "ON"),           Text("add_ram_output_register", "OFF"),
    Integer("add_width", 1),         Text("lpm_hint", "USE_EAB=ON"),
    Text("lpm_type", "dcfifo"),
};

// The used-word counts have lpm_widthu bits whatever add_usedw_msb_bit says.
const PortRow kPorts[] = {
    Clock("rdclk"),
    Clock("wrclk"),
    Input("data", WidthOf("lpm_width"), Unconnected::Zero),
    Input("aclr", Bits(1), Unconnected::Zero),
    Input("rdreq", Bits(1), Unconnected::One),
    Input("wrreq", Bits(1), Unconnected::Zero),
    Output("rdfull", Bits(1)),
    Output("wrfull", Bits(1)),
    Output("rdempty", Bits(1)),
    Output("wrempty", Bits(1)),
    Output("rdusedw", WidthOf("lpm_widthu")),
    Output("wrusedw", WidthOf("lpm_widthu")),
    Output("q", WidthOf("lpm_width")),
};

// The pass order is left empty, so the model receives the parameters in this table's order.
const Tables kTables = {"zmod_dcfifo", kParameters, {}, kPorts};

} // namespace

std::string Node_DualFifo::TypeLabel() const { return Labels::Node_DualFifo; }

// The same pattern as the other table-driven cells; only kTables differs.
void Node_DualFifo::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
