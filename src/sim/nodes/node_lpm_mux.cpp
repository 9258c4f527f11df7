/*
 * Implements the lpm_mux cell as two node types that share an LpmMuxSelection. Configure reads the
 * parameters and fills in the data, sel and result widths, and Select shifts the chosen
 * lpm_width-bit input down to bit 0. Node_MuxConc drives that choice straight to result on each
 * evaluation. Node_MuxPiped writes the choice into staged_ during Evaluate and moves it through a
 * PipelineRing at ClockHook, so CreatePorts must build the ring before either of those runs. A set
 * aclr zeroes staged_, every stage and result at once.
 */
#include "sim/nodes/node_lpm_mux.h"

#include "sim/type_labels.h"
#include "support/message_queue.h"

namespace Sim {

namespace {

enum Holder { kWidth, kSize, kSelWidth, kPipeline, kHolderCount };
const Frame::ParamRead kReads[] = {
    {"lpm_width", kWidth}, {"lpm_size", kSize}, {"lpm_widths", kSelWidth}, {"lpm_pipeline", kPipeline}};

// Width slots of the port tables.
enum Width { kDataWidth, kSelectWidth, kResultWidth };

// aclr and clken are declared for the netlist's sake; the combinational cell
// never reads them.
const Frame::PortRow kConcPorts[] = {
    {"data", kDataWidth, Unconnected::Undefined},      {"sel", kSelectWidth, Unconnected::Undefined},
    {"result", kResultWidth, Frame::kOutput},          {"aclr", Frame::kOneBit, Unconnected::Undefined},
    {"clken", Frame::kOneBit, Unconnected::Undefined},
};
// Rows follow Node_MuxPiped's Port enum, so row k lands in ports_[k]. An unconnected aclr reads 0
// and an unconnected clken reads 1, which leaves the pipeline uncleared and enabled.
const Frame::PortRow kPipedPorts[] = {
    {"data", kDataWidth, Unconnected::Undefined}, {"sel", kSelectWidth, Unconnected::Undefined},
    {"aclr", Frame::kOneBit, Unconnected::Zero},  {"clken", Frame::kOneBit, Unconnected::One},
    {"result", kResultWidth, Frame::kOutput},
};

} // namespace

int LpmMuxSelection::Configure(const NDB::ParamQuery& parameterQuery, const Node_Base& node, int (&widths)[3]) {
  // Defaults: lpm_width 1, lpm_size 2, lpm_widths 1, lpm_pipeline 0.
  NDB::ParamValue holders[kHolderCount] = {1, 2, 1, 0};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  width_ = Frame::ClampWidth(holders[kWidth].GetInt(), node);
  size_ = holders[kSize].GetInt();
  // The product is taken in 64 bits before clamping, so a large width × size cannot overflow int;
  // e.g. width 8 and size 4 give a 32-bit data port.
  widths[kDataWidth] = Frame::ClampWidth(int64_t(width_) * holders[kSize].GetInt(), node);
  widths[kSelectWidth] = Frame::ClampWidth(holders[kSelWidth].GetInt(), node);
  widths[kResultWidth] = width_;
  // work_ is sized to the data width once here, and Select reuses it.
  Frame::MakeZero(work_, widths[kDataWidth]);
  // The pipeline depth is handed back for Node_MuxPiped; Node_MuxConc drops it.
  return holders[kPipeline].GetInt();
}

void LpmMuxSelection::Select(Port_Base* data, Port_Base* sel, NUVO_UINTEGER& out) {
  work_ = data->GetValue();
  const uint32_t s = sel->GetValueInt();
  if (size_ > 0 && s < static_cast<uint32_t>(size_)) {
    // The offset is formed in 64 bits; e.g. width 8 and sel 2 give 16, which moves data bits
    // 16..23 down to 0..7.
    const uint64_t offset = uint64_t(s) * static_cast<uint64_t>(width_);
    // An offset at or past work_'s width can occur when the data width was clamped below width ×
    // size. Such an offset is passed as ~0u rather than narrowed.
    work_ >>= offset < static_cast<uint64_t>(work_.width()) ? static_cast<unsigned>(offset) : ~0u;
  } else {
    work_.set_all_x();
  }
  out = work_;
  // The undefined flag is refreshed after the copy so that it matches out's bits.
  Frame::SyncUndefinedFlag(out);
}

std::string Node_MuxConc::TypeLabel() const { return Labels::Node_MuxConc; }

void Node_MuxConc::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  int widths[3];
  selection_.Configure(parameterQuery, *this, widths);
  Frame::DeclarePorts(*this, kConcPorts, widths, ports_);
  // result_ is sized to the result width before the first Evaluate writes into it.
  Frame::MakeZero(result_, widths[kResultWidth]);
}

bool Node_MuxConc::Evaluate() {
  selection_.Select(ports_[kData], ports_[kSel], result_);
  return ports_[kResult]->SetValue(result_);
}

std::string Node_MuxPiped::TypeLabel() const { return Labels::Node_MuxPiped; }

bool Node_MuxPiped::IsCombinationalFrom(Node_Base* driver) const { return Frame::IsDrivenBy(ports_[kAclr], driver); }

void Node_MuxPiped::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  int widths[3];
  const int64_t depth = selection_.Configure(parameterQuery, *this, widths);
  // staged_ is zeroed at the result width before Build is passed it, so the ring is made from a
  // zero value of the right width.
  Frame::MakeZero(staged_, widths[kResultWidth]);
  Frame::MakeZero(result_, widths[kResultWidth]);
  // A refused depth or size leaves the node inert rather than unsafe.
  if (PipelineSizeAllowed(depth, ValueStageBits(widths[kResultWidth])))
    stages_.Build(static_cast<int>(depth), staged_);
  else
    QueueMessage(MessageLevel::FatalError, "Pipelined lpm_mux model given invalid pipeline depth");
  enable_ = true;
  Frame::DeclarePorts(*this, kPipedPorts, widths, ports_);
}

// Samples for the next clock; only aclr acts at once, on the whole line.
bool Node_MuxPiped::Evaluate() {
  if (stages_.Empty())
    return false;
  // clken is latched here and used only by the next ClockHook.
  enable_ = ports_[kClken]->GetValueInt() != 0;
  // With aclr low, the selection goes into staged_ for the next clock and result is left
  // untouched, hence the false return.
  if (ports_[kAclr]->GetValueInt() == 0) {
    selection_.Select(ports_[kData], ports_[kSel], staged_);
    return false;
  }
  // With aclr set, staged_ and every stage are zeroed, and result goes to 0 now rather than at a
  // clock.
  staged_ = 0u;
  stages_.Fill(staged_);
  result_ = 0u;
  return ports_[kResult]->SetValue(result_);
}

// result shows the selection pushed depth - 1 enabled clocks ago; a disabled
// clock still rewrites it from the unchanged line.
bool Node_MuxPiped::ClockHook() {
  if (stages_.Empty())
    return false;
  // A disabled clock keeps the stages as they are.
  if (enable_)
    stages_.Shift(staged_);
  return ports_[kResult]->SetValue(stages_.Oldest());
}

} // namespace Sim
