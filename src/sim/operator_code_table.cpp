#include "sim/operator_code_table.h"

#include "netdb/node.h"
#include "netdb/parameter.h"
#include "sim/models/node_gray_counter.h"
#include "sim/nodes/node_buf_drn.h"
#include "sim/nodes/node_buf_tri.h"
#include "sim/nodes/node_comb_reduce.h"
#include "sim/nodes/node_decoder.h"
#include "sim/nodes/node_dffe.h"
#include "sim/nodes/node_dffe_bit.h"
#include "sim/nodes/node_latch.h"

#include <vector>

namespace Sim {

namespace {

// Code 1: one bit unless "array_width" names another width (0 included).
Node_Base* MakeFlipFlop(const NodeRequest& request) {
  const std::optional<int> arrayWidth = request.Parameter("array_width");
  if (!arrayWidth || *arrayWidth == 1)
    return MakeNode<Node_DFFE_Bit>(request);
  return MakeNode<Node_DFFE>(request);
}

// Reductions: the word class unless "width_datain" is above 32.
template <typename Word, typename Wide>
Node_Base* MakeReduction(const NodeRequest& request) {
  const std::optional<int> width = request.Parameter("width_datain");
  if (!width || *width <= 32)
    return MakeNode<Word>(request);
  return MakeNode<Wide>(request);
}

// One row per recognised operator code. A row chooses among a family's classes
// by the node's parameters (NodeRequest::Parameter) and makes the node with
// MakeNode<Class>. Codes without a row are unrecognised and fail the build.
const std::vector<OperatorCodeRow>& Rows() {
  static const std::vector<OperatorCodeRow> rows = {
      {1, MakeFlipFlop},
      {3, MakeReduction<Node_CombOr_Sm, Node_CombOr>},
      {6, MakeReduction<Node_CombXor_Sm, Node_CombXor>},
      {7, MakeReduction<Node_CombAnd_Sm, Node_CombAnd>},
      {11, MakeNode<Node_BufTri>},
      {19, MakeNode<Node_BufDrn>},
      {21, MakeNode<Node_Decoder>},
      {23, MakeNode<Node_Latch>},
      {110, MakeNode<Node_GrayCounter>},
  };
  return rows;
}

} // namespace

std::optional<int> NodeRequest::Parameter(const char* parameterName) const {
  const NDB::Parameter* parameter = dbNode.GetParameter(parameterName);
  if (parameter == nullptr)
    return std::nullopt;
  return parameter->GetValue().GetInt();
}

const OperatorCodeRow* FindOperatorCode(int code) {
  for (const OperatorCodeRow& row : Rows()) {
    if (row.code == code)
      return &row;
  }
  return nullptr;
}

} // namespace Sim
