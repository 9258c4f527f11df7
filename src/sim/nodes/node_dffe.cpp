#include "sim/nodes/node_dffe.h"

#include "sim/type_labels.h"

namespace Sim {

using namespace Dffe;

namespace {
const Frame::ParamRead kReads[] = {{"width", 0}, {"array_width", 0}};
}

std::string Node_DFFE::TypeLabel() const { return Labels::Node_DFFE; }

void Node_DFFE::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  width_ = Frame::ClampWidth(holders[0].GetInt(), *this);
  const int widths[] = {width_};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  Frame::MakeZero(state_, width_);
  Frame::MakeZero(sampledData_, width_);
  Frame::MakeZero(sampledEnable_, width_);
  pending_ = true;
}

bool Node_DFFE::IsCombinationalFrom(Node_Base* driver) const { return IsAsyncFrom(ports_, driver); }

void Node_DFFE::NotifyPending() { Dffe::NotifyPending(manager_, *this, pending_); }

bool Node_DFFE::ApplyAsyncControls() {
  const NUVO_UINTEGER& preset = ports_[kPreset]->GetValue();
  const NUVO_UINTEGER& clear = ports_[kClear]->GetValue();
  const NUVO_UINTEGER& aload = ports_[kAload]->GetValue();
  const NUVO_UINTEGER& adata = ports_[kAdata]->GetValue();
  uint32_t anyAsserted = 0;
  const int words = state_.num_words();
  for (int i = 0; i < words; ++i) {
    // A control bit counts as asserted when its value-plane bit is 1.
    const uint32_t set = preset.word(i);
    const uint32_t cleared = clear.word(i) & ~set;
    const uint32_t loaded = aload.word(i) & ~set & ~cleared;
    const uint32_t held = set | cleared | loaded;
    anyAsserted |= held;
    if (held == 0)
      continue;
    // state OR preset and state AND NOT clear keep the undefined-bit rules: an
    // asserted control bit that is also undefined leaves its bit undefined
    // unless the state bit already has the value the control would give.
    const uint32_t sv = state_.word(i), sx = state_.x_word(i), knownOne = sv & ~sx;
    const uint32_t presetX = preset.x_word(i), clearX = clear.x_word(i);
    const uint32_t setValue = set & (knownOne | ~presetX);
    const uint32_t setX = set & presetX & ~knownOne;
    const uint32_t clearedX = cleared & clearX & (knownOne | sx);
    const uint32_t value = (sv & ~held) | setValue | (adata.word(i) & loaded);
    const uint32_t undefined = (sx & ~held) | setX | clearedX | (adata.x_word(i) & loaded);
    state_.set_word(i, value);
    state_.set_x_word(i, undefined);
    // The next edge must keep what the controls set: those bits sample the state.
    sampledData_.set_word(i, (sampledData_.word(i) & ~held) | (value & held));
    sampledData_.set_x_word(i, (sampledData_.x_word(i) & ~held) | (undefined & held));
  }
  if (anyAsserted == 0)
    return false;
  Frame::SyncUndefinedFlag(state_);
  Frame::SyncUndefinedFlag(sampledData_);
  return true;
}

bool Node_DFFE::Evaluate() {
  const bool wasPending = pending_;
  sampledEnable_ = ports_[kEna]->GetValue();
  sampledData_ = ports_[kDatain]->GetValue();
  const bool asyncAction = ApplyAsyncControls();
  pending_ = state_ != sampledData_;
  if (pending_ != wasPending)
    NotifyPending();
  if (!asyncAction)
    return false;
  return ports_[kDataout]->SetValue(state_);
}

bool Node_DFFE::ClockHook() {
  Frame::AssignWhere(state_, sampledEnable_, sampledData_);
  return ports_[kDataout]->SetValue(state_);
}

// The cases in the one-bit register's order: a disabled register says so even
// while a control is set.
std::unique_ptr<std::string> Node_DFFE::Describe() const {
  const bool disabled = sampledEnable_.is_zero();
  if (!disabled && !ports_[kPreset]->IsZero())
    return Frame::FormatText("Reset to 1");
  if (!disabled && !ports_[kClear]->IsZero())
    return Frame::FormatText("Clear to 0");
  if (width_ >= 17) {
    const std::string state = Frame::HexText(state_), data = Frame::HexText(sampledData_);
    if (disabled)
      return Frame::FormatText("Disabled %s (seeing %s)  -->  holding %s", state.c_str(), data.c_str(), state.c_str());
    const std::string enable = Frame::HexText(sampledEnable_);
    return Frame::FormatText("was %s (seeing %s enabled %s)  -->  will be %s", state.c_str(), data.c_str(),
                             enable.c_str(), data.c_str());
  }
  const int state = static_cast<int>(state_.to_uint()), data = static_cast<int>(sampledData_.to_uint());
  const char* stateX = state_.has_x() ? " (X)" : "";
  const char* dataX = sampledData_.has_x() ? "(X)" : "";
  const std::string enable = Frame::HexText(sampledEnable_);
  if (disabled)
    return Frame::FormatText("Disabled %s (seeing %d%s)  -->  holding %d%s", enable.c_str(), data, dataX, state,
                             stateX);
  return Frame::FormatText("was %d %s (seeing %d %s enabled %s)  -->  will be %d %s", state, stateX, data, dataX,
                           enable.c_str(), data, dataX);
}

} // namespace Sim
