/*
 * Declares the single-clock FIFO's parameters and ports and hands them, with the zmod_scfifo
 * library, to BuildFromTables.
 */
#include "sim/models/node_sngl_fifo.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

// Only lpm_width and lpm_widthu size ports; the rest, the almost-full and almost-empty thresholds
// among them, only reach the model. With the defaults, q is one bit wide and so is usedw.
const ParamRow kParameters[] = {
    Integer("lpm_width", 1),
    Integer("lpm_widthu", 1),
    Integer("lpm_numwords", 2),
    Text("lpm_showahead", "OFF"),
    Text("lpm_type", "scfifo"),
    Text("lpm_hint", "USE_EAB=ON"),
    Text("intended_device_family", "ZOLT20KE"),
    Text("underflow_checking", "ON"),
    Text("overflow_checking", "ON"),
    Text("allow_rwcycle_when_full", "OFF"),
    Text("use_eab", "ON"),
    Text("add_ram_output_register", "OFF"),
    Integer("almost_full_value", 0),
    Integer("almost_empty_value", 0),
    Integer("maximum_depth", 0),
    Integer("showahead_area", 0),
    Integer("showahead_speed", 0),
    Integer("legacy_speed", 0),
};

// When unconnected, wrreq and both clears read Zero while rdreq reads One. The four status outputs
// are one bit each.
const PortRow kPorts[] = {
    Clock("clock"),
    Input("data", WidthOf("lpm_width"), Unconnected::Zero),
    Input("wrreq", Bits(1), Unconnected::Zero),
    Input("rdreq", Bits(1), Unconnected::One),
    Input("aclr", Bits(1), Unconnected::Zero),
    Input("sclr", Bits(1), Unconnected::Zero),
    Output("q", WidthOf("lpm_width")),
    Output("usedw", WidthOf("lpm_widthu")),
    Output("full", Bits(1)),
    Output("empty", Bits(1)),
    Output("almost_full", Bits(1)),
    Output("almost_empty", Bits(1)),
};

const Tables kTables = {"zmod_scfifo", kParameters, {}, kPorts};

} // namespace

std::string Node_SnglFifo::TypeLabel() const { return Labels::Node_SnglFifo; }

void Node_SnglFifo::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
