/*
 * Declares the multiplier's parameters, the order in which the model receives them, and its ports,
 * and hands all three with the zmod_lpm_mult library to BuildFromTables.
 */
#include "sim/models/node_lpm_mult.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

// Each width sizes one port: lpm_widtha and lpm_widthb size the operands, lpm_widths the sum input
// and lpm_widthp the result. All of them default to 1.
const ParamRow kParameters[] = {
    Integer("lpm_widtha", 1),
    Integer("lpm_widthb", 1),
    Integer("lpm_widthp", 1),
    Integer("lpm_widths", 1),
    Text("lpm_representation", "UNSIGNED"),
    Integer("lpm_pipeline", 0),
    Text("lpm_type", "lpm_mult"),
    Text("lpm_hint", "UNUSED"),
    Text("use_hhdl_implementation", "OFF"),
};

// The model receives the texts before the numbers.
const char* const kPassOrder[] = {
    "lpm_representation", "lpm_type",   "lpm_hint",     "use_hhdl_implementation", "lpm_widtha", "lpm_widthb",
    "lpm_widthp",         "lpm_widths", "lpm_pipeline",
};

// An unconnected sum reads Zero while unconnected operands read Undefined, and an unconnected
// clken reads One.
const PortRow kPorts[] = {
    Clock("clock"),
    Input("dataa", WidthOf("lpm_widtha"), Unconnected::Undefined),
    Input("datab", WidthOf("lpm_widthb"), Unconnected::Undefined),
    Input("sum", WidthOf("lpm_widths"), Unconnected::Zero),
    Input("aclr", Bits(1), Unconnected::Zero),
    Input("clken", Bits(1), Unconnected::One),
    Output("result", WidthOf("lpm_widthp")),
};

// kPassOrder names all nine rows of kParameters, so every parameter is passed.
const Tables kTables = {"zmod_lpm_mult", kParameters, kPassOrder, kPorts};

} // namespace

std::string Node_LpmMult::TypeLabel() const { return Labels::Node_LpmMult; }

void Node_LpmMult::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
