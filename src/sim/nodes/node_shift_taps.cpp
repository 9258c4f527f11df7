/*
 * Models a shift register with taps: taps × distance stages, each width bits wide, held in a
 * PipelineRing. Evaluate only samples shiftin and clken. ClockHook then shifts the sample in when
 * enabled and republishes shiftout from the oldest stage, along with the taps value, which is
 * every distance-th stage packed side by side. CreatePorts builds the ring only when the taps
 * width fits within kMaxWidth and the ring size is allowed. Otherwise it queues a fatal message
 * and leaves the ring empty, and ClockHook then does nothing.
 */
#include "sim/nodes/node_shift_taps.h"

#include "sim/type_labels.h"
#include "support/message_queue.h"

#include <algorithm>

namespace Sim {

namespace {

enum Holder { kTapCount, kDistance, kWidth, kPowerUp, kType, kHint, kFamily, kHolderCount };
// The last four are read for the netlist's sake and not used.
const Frame::ParamRead kReads[] = {{"number_of_taps", kTapCount},      {"tap_distance", kDistance}, {"width", kWidth},
                                   {"power_up_state", kPowerUp},       {"lpm_type", kType},         {"lpm_hint", kHint},
                                   {"intended_device_family", kFamily}};

enum Width { kStageWidth, kTapsWidth };
const Frame::PortRow kPorts[] = {
    {"shiftin", kStageWidth, Unconnected::Undefined},
    {"clken", Frame::kOneBit, Unconnected::One},
    {"shiftout", kStageWidth, Frame::kOutput},
    {"aclr", Frame::kOneBit, Unconnected::Zero},
    {"taps", kTapsWidth, Frame::kOutput},
};

} // namespace

std::string Node_HemShiftTaps::TypeLabel() const { return Labels::Node_HemShiftTaps; }

void Node_HemShiftTaps::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  // Defaults: 4 taps, distance 3, width 8. The string holders only fill the reads that go unused.
  NDB::ParamValue holders[kHolderCount] = {
      4, 3, 8, std::string("CLEARED"), std::string("hemshift_taps"), std::string("UNUSED"), std::string("Pelmora")};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  // No tap and no stage make no register: such counts become 1.
  taps_ = std::max(holders[kTapCount].GetInt(), 1);
  distance_ = std::max(holders[kDistance].GetInt(), 1);
  width_ = Frame::ClampWidth(holders[kWidth].GetInt(), *this);
  // Both products are taken in 64 bits; e.g. 4 taps of 8 bits at distance 3 give a 32-bit taps
  // port and 12 stages.
  const int64_t tapsWidth = int64_t(width_) * taps_;
  const int64_t stages = int64_t(taps_) * distance_;
  const bool fits = tapsWidth <= Frame::kMaxWidth && PipelineSizeAllowed(stages, ValueStageBits(width_));
  // When the size is refused, the taps port falls back to width_, so the declared widths stay
  // within range.
  const int widths[] = {width_, fits ? static_cast<int>(tapsWidth) : width_};
  // sampled_ is sized before Build is passed it.
  Frame::MakeZero(sampled_, width_);
  Frame::MakeZero(tapsValue_, widths[kTapsWidth]);
  if (fits)
    stages_.Build(static_cast<int>(stages), sampled_);
  else
    QueueMessage(MessageLevel::FatalError,
                 "Shift register with taps " + GetName() + " given a size beyond the state limit");
  enable_ = true;
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
}

bool Node_HemShiftTaps::Evaluate() {
  enable_ = ports_[kClken]->GetValueInt() != 0;
  sampled_ = ports_[kShiftin]->GetValue();
  // Outputs change only at a clock, so evaluating never reports a change.
  return false;
}

// Each tap is copied word by word into its place in the taps value.
bool Node_HemShiftTaps::ClockHook() {
  // A disabled clock shifts nothing and leaves both outputs as they are.
  if (!enable_ || stages_.Empty())
    return false;
  stages_.Shift(sampled_);
  tapsValue_ = 0u;
  // Tap i is stage (i + 1) × distance − 1, placed at bit width × i. With distance 3 and width 8,
  // that is stages 2, 5, 8 and 11 at bits 0, 8, 16 and 24.
  for (int i = 0; i < taps_; ++i)
    Frame::PlaceBits(tapsValue_, stages_.At((i + 1) * distance_ - 1), int64_t(width_) * i);
  Frame::SyncUndefinedFlag(tapsValue_);
  const bool shiftoutChanged = ports_[kShiftout]->SetValue(stages_.Oldest());
  const bool tapsChanged = ports_[kTaps]->SetValue(tapsValue_);
  // Both SetValue calls run before their results are combined, so the || cannot skip the taps
  // update.
  return shiftoutChanged || tapsChanged;
}

std::unique_ptr<std::string> Node_HemShiftTaps::Describe() const {
  const std::string in = Frame::HexText(ports_[kShiftin]->GetValue());
  const std::string taps = Frame::HexText(ports_[kTaps]->GetValue());
  return Frame::FormatText("in %s  -->  out %d   taps %s", in.c_str(),
                           static_cast<int>(ports_[kShiftout]->GetValueInt()), taps.c_str());
}

} // namespace Sim
