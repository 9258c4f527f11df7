#include "sim/nodes/node_shift_taps.h"

#include "sim/type_labels.h"
#include "support/message_queue.h"

#include <algorithm>

namespace Sim {

namespace {

enum Holder { kTapCount, kDistance, kWidth, kPowerUp, kType, kHint, kFamily, kHolderCount };
// The last four are read for the netlist's sake and not used.
const Frame::ParamRead kReads[] = {
    {"number_of_taps", kTapCount}, {"tap_distance", kDistance}, {"width", kWidth}, {"power_up_state", kPowerUp},
    {"lpm_type", kType},       {"lpm_hint", kHint},         {"intended_device_family", kFamily}};

enum Width { kStageWidth, kTapsWidth };
const Frame::PortRow kPorts[] = {
    {"shiftin", kStageWidth, Unconnected::Undefined}, {"clken", Frame::kOneBit, Unconnected::One},
    {"shiftout", kStageWidth, Frame::kOutput},        {"aclr", Frame::kOneBit, Unconnected::Zero},
    {"taps", kTapsWidth, Frame::kOutput},
};

} // namespace

std::string Node_HemShiftTaps::TypeLabel() const { return Labels::Node_HemShiftTaps; }

void Node_HemShiftTaps::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[kHolderCount] = {4, 3, 8, std::string("CLEARED"), std::string("hemshift_taps"),
                                           std::string("UNUSED"), std::string("Pelmora")};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  // No tap and no stage make no register: such counts become 1.
  taps_ = std::max(holders[kTapCount].GetInt(), 1);
  distance_ = std::max(holders[kDistance].GetInt(), 1);
  width_ = Frame::ClampWidth(holders[kWidth].GetInt(), *this);
  const int64_t tapsWidth = int64_t(width_) * taps_;
  const bool fits = tapsWidth <= Frame::kMaxWidth && ring_.Make(int64_t(taps_) * distance_, width_);
  if (!fits)
    QueueMessage(MessageLevel::FatalError, "Shift register with taps " + GetName() + " given a size beyond the state limit");
  const int widths[] = {width_, fits ? static_cast<int>(tapsWidth) : width_};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  cur_ = 0;
  enable_ = true;
  Frame::MakeZero(sampled_, width_);
  Frame::MakeZero(shiftout_, width_);
  Frame::MakeZero(tapsValue_, widths[kTapsWidth]);
}

bool Node_HemShiftTaps::Evaluate() {
  enable_ = ports_[kClken]->GetValueInt() != 0;
  sampled_ = ports_[kShiftin]->GetValue();
  return false;
}

// Each tap is copied word by word into its place in the taps value.
bool Node_HemShiftTaps::ClockHook() {
  if (!enable_ || ring_.IsEmpty())
    return false;
  const int64_t stages = ring_.Count();
  ring_.Store(cur_, sampled_);
  cur_ = (cur_ + 1) % stages;
  tapsValue_ = 0u;
  for (int i = 0; i < taps_; ++i) {
    const int64_t stage = (int64_t(taps_ - i - 1) * distance_ + cur_) % stages;
    ring_.PlaceInto(stage, tapsValue_, int64_t(width_) * i);
  }
  Frame::SyncUndefinedFlag(tapsValue_);
  ring_.Load(cur_, shiftout_);
  const bool shiftoutChanged = ports_[kShiftout]->SetValue(shiftout_);
  const bool tapsChanged = ports_[kTaps]->SetValue(tapsValue_);
  return shiftoutChanged || tapsChanged;
}

std::unique_ptr<std::string> Node_HemShiftTaps::Describe() const {
  const std::string in = Frame::HexText(ports_[kShiftin]->GetValue());
  const std::string taps = Frame::HexText(ports_[kTaps]->GetValue());
  return Frame::FormatText("in %s  -->  out %d   taps %s", in.c_str(),
                           static_cast<int>(ports_[kShiftout]->GetValueInt()), taps.c_str());
}

} // namespace Sim
