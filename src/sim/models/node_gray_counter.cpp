/*
 * Describes the gray-code counter cell as tables: three parameters under their own names, one
 * clock, five inputs and two outputs sized by the width parameter. CreatePorts hands them with the
 * query to BuildFromTables.
 */
#include "sim/models/node_gray_counter.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

const ParamRow kParameters[] = {
    Integer("width", 3),
    Integer("pvalue", 0),
    Text("lpm_type", "h_graycounter"),
};

const PortRow kPorts[] = {
    Clock("clock"),
    Input("cnt_en", Bits(1), Unconnected::One),
    Input("clk_en", Bits(1), Unconnected::One),
    Input("updown", Bits(1), Unconnected::Zero),
    Input("aclr", Bits(1), Unconnected::Zero),
    Input("sclr", Bits(1), Unconnected::Zero),
    Output("q", WidthOf("width")),
    Output("qbin", WidthOf("width")),
};

// With an empty pass order, the model receives the parameters in table order.
const Tables kTables = {"zmod_h_graycounter", kParameters, {}, kPorts};

} // namespace

std::string Node_GrayCounter::TypeLabel() const { return Labels::Node_GrayCounter; }

void Node_GrayCounter::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
