#include "sim/models/node_parallel_add.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {

using namespace ModelCell;

// Four parameters reach the model under the names it knows them by.
const ParamRow kParameters[] = {
    IntegerAs("width_in", "width", 4),
    Integer("size", 2),
    IntegerAs("width_out", "widthr", 4),
    Integer("shift", 0),
    Integer("pipeline", 0),
    Text("representation", "UNSIGNED"),
    TextAs("msw", "msw_subtract", "NO"),
    TextAs("alignment", "result_alignment", "LSB"),
    Text("lpm_type", "parallel_add"),
};

// The data bus carries all operands side by side.
const PortRow kPorts[] = {
    Clock("clock"),
    Input("data", ProductOf("width_in", "size"), Unconnected::Undefined),
    Input("aclr", Bits(1), Unconnected::Zero),
    Input("clken", Bits(1), Unconnected::One),
    Output("result", WidthOf("width_out")),
};

const Tables kTables = {"zmod_parallel_add", kParameters, {}, kPorts};

} // namespace

std::string Node_ParallelAdd::TypeLabel() const { return Labels::Node_ParallelAdd; }

void Node_ParallelAdd::CreatePorts(const NDB::ParamQuery& parameterQuery) { BuildFromTables(kTables, parameterQuery); }

} // namespace Sim
