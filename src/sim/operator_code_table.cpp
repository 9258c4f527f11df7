#include "sim/operator_code_table.h"

#include "netdb/node.h"
#include "netdb/parameter.h"
#include "sim/models/node_counter.h"
#include "sim/models/node_dual_fifo.h"
#include "sim/models/node_gray_counter.h"
#include "sim/models/node_hem_accumulate.h"
#include "sim/models/node_hem_mult_add.h"
#include "sim/models/node_hem_sync_ram.h"
#include "sim/models/node_lpm_add_sub.h"
#include "sim/models/node_lpm_mult.h"
#include "sim/models/node_parallel_add.h"
#include "sim/models/node_ram_dp.h"
#include "sim/models/node_sngl_fifo.h"
#include "sim/nodes/node_abs.h"
#include "sim/nodes/node_add_sub.h"
#include "sim/nodes/node_adder.h"
#include "sim/nodes/node_bit_select.h"
#include "sim/nodes/node_buf_drn.h"
#include "sim/nodes/node_buf_tri.h"
#include "sim/nodes/node_bus_mux2.h"
#include "sim/nodes/node_cmp_le.h"
#include "sim/nodes/node_comb_reduce.h"
#include "sim/nodes/node_decoder.h"
#include "sim/nodes/node_dffe.h"
#include "sim/nodes/node_dffe_bit.h"
#include "sim/nodes/node_div_mod.h"
#include "sim/nodes/node_latch.h"
#include "sim/nodes/node_lpm_compare.h"
#include "sim/nodes/node_lpm_mux.h"
#include "sim/nodes/node_multiplier.h"
#include "sim/nodes/node_mux2.h"
#include "sim/nodes/node_shift.h"
#include "sim/nodes/node_shift_taps.h"
#include "sim/operator_codes.h"

#include <vector>

namespace Sim {

namespace {

// Flip-flops: one bit unless "array_width" names another width (0 included).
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

// Two-way multiplexers: one select bit unless "array_width" names another width; the test
// for 1 comes before the word-width test.
Node_Base* MakeMux2(const NodeRequest& request) {
  const std::optional<int> arrayWidth = request.Parameter("array_width");
  if (!arrayWidth || *arrayWidth == 1)
    return MakeNode<Node_MuxSimple>(request);
  if (*arrayWidth <= 32)
    return MakeNode<Node_MuxSmall>(request);
  return MakeNode<Node_Mux2to1>(request);
}

// Selectors: without "width_data" the wide class, since the data width then
// follows the select width, which may be anything.
Node_Base* MakeSelector(const NodeRequest& request) {
  const std::optional<int> width = request.Parameter("width_data");
  if (width && *width <= 32)
    return MakeNode<Node_Selector_Sm>(request);
  return MakeNode<Node_Selector>(request);
}

// Bit multiplexers: the word class unless "width_data" is above 32.
Node_Base* MakeBitPicker(const NodeRequest& request) {
  const std::optional<int> width = request.Parameter("width_data");
  if (!width || *width <= 32)
    return MakeNode<Node_Mux_Sm>(request);
  return MakeNode<Node_Mux>(request);
}

// Arithmetic and comparators: the signed class only when "signed" is the
// number 1.
template <typename Signed, typename Unsigned>
Node_Base* MakeBySign(const NodeRequest& request) {
  if (request.Parameter("signed") == 1)
    return MakeNode<Signed>(request);
  return MakeNode<Unsigned>(request);
}

// Adders: an unsigned adder works on words when the output width it will use
// is below 32 ("width_o", else "width", else its default of 1), so that its
// carry is always the one out of the output width.
Node_Base* MakeAdder(const NodeRequest& request) {
  if (request.Parameter("signed") == 1)
    return MakeNode<Node_SignAdd>(request);
  std::optional<int> widthOut = request.Parameter("width_o");
  if (!widthOut)
    widthOut = request.Parameter("width");
  if (widthOut.value_or(1) < 32)
    return MakeNode<Node_UnsnAdd_Sm>(request);
  return MakeNode<Node_UnsnAdd>(request);
}

// Comparators and operand multiplexers (lpm_compare, lpm_mux): pipelined whenever "lpm_pipeline" is present and not 0,
// so a negative depth reaches the pipelined class, which refuses it.
template <typename Plain, typename Piped>
Node_Base* MakeByPipeline(const NodeRequest& request) {
  const std::optional<int> depth = request.Parameter("lpm_pipeline");
  if (!depth || *depth == 0)
    return MakeNode<Plain>(request);
  return MakeNode<Piped>(request);
}

// One row per recognised operator code. A row chooses among a family's classes
// by the node's parameters (NodeRequest::Parameter) and makes the node with
// MakeNode<Class>. Codes without a row are unrecognised and fail the build.
const std::vector<OperatorCodeRow>& Rows() {
  static const std::vector<OperatorCodeRow> rows = {
      {OpCode::kDffe, MakeFlipFlop},
      {OpCode::kMux2, MakeMux2},
      {OpCode::kOrReduce, MakeReduction<Node_CombOr_Sm, Node_CombOr>},
      {OpCode::kAdder, MakeAdder},
      {OpCode::kMultiplier, MakeBySign<Node_SignMul, Node_UnsnMul>},
      {OpCode::kXorReduce, MakeReduction<Node_CombXor_Sm, Node_CombXor>},
      {OpCode::kAndReduce, MakeReduction<Node_CombAnd_Sm, Node_CombAnd>},
      {OpCode::kAddSub, MakeBySign<Node_SignAddSub, Node_UnsnAddSub>},
      {OpCode::kSelector, MakeSelector},
      {OpCode::kCompareLe, MakeBySign<Node_SignCmpLE, Node_UnsnCmpLE>},
      {OpCode::kTriBuffer, MakeNode<Node_BufTri>},
      {OpCode::kBitMux, MakeBitPicker},
      {OpCode::kDivider, MakeBySign<Node_SignDiv, Node_UnsnDiv>},
      {OpCode::kModulo, MakeBySign<Node_SignMod, Node_UnsnMod>},
      {OpCode::kShiftLeft, MakeNode<Node_SHL>},
      {OpCode::kShiftRight, MakeNode<Node_SHR>},
      {OpCode::kRotateLeft, MakeNode<Node_ROL>},
      {OpCode::kRotateRight, MakeNode<Node_ROR>},
      {OpCode::kOpenDrain, MakeNode<Node_BufDrn>},
      {OpCode::kDecoder, MakeNode<Node_Decoder>},
      {OpCode::kBusMux2, MakeNode<Node_BusMux2>},
      {OpCode::kLatch, MakeNode<Node_Latch>},
      {OpCode::kSyncRam, MakeNode<Node_HemSyncRam>},
      {OpCode::kLpmMult, MakeNode<Node_LpmMult>},
      {OpCode::kAccumulator, MakeNode<Node_HemAccumulate>},
      {OpCode::kLpmCompare, MakeByPipeline<Node_LpmCompare, Node_LpmComparePiped>},
      {OpCode::kLpmAddSub, MakeNode<Node_LpmAddSub>},
      {OpCode::kShiftTaps, MakeNode<Node_HemShiftTaps>},
      {OpCode::kParallelAdd, MakeNode<Node_ParallelAdd>},
      {OpCode::kLpmCounter, MakeNode<Node_Counter>},
      {OpCode::kLpmRamDp, MakeNode<Node_RamDP>},
      {OpCode::kMultAdd, MakeNode<Node_HemMultAdd>},
      {OpCode::kGrayCounter, MakeNode<Node_GrayCounter>},
      {OpCode::kAbsolute, MakeNode<Node_Abs>},
      {OpCode::kLpmMux, MakeByPipeline<Node_MuxConc, Node_MuxPiped>},
      {OpCode::kScfifo, MakeNode<Node_SnglFifo>},
      {OpCode::kDcfifo, MakeNode<Node_DualFifo>},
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
