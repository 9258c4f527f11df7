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

namespace {

// The asynchronous controls on one word of any size, where some control bit
// is asserted (a 1 in its value plane).
template <typename Word>
void ControlWords(Word preset, Word presetX, Word clear, Word clearX, Word aload, Word adata, Word adataX, Word& sv,
                  Word& sx, Word& dv, Word& dx) {
  const Word set = preset;
  const Word cleared = clear & ~set;
  const Word loaded = aload & ~set & ~cleared;
  const Word held = set | cleared | loaded;
  // state OR preset and state AND NOT clear keep the undefined-bit rules: an
  // asserted control bit that is also undefined leaves its bit undefined
  // unless the state bit already has the value the control would give.
  const Word knownOne = sv & ~sx;
  const Word setValue = set & (knownOne | ~presetX);
  const Word setX = set & presetX & ~knownOne;
  const Word clearedX = cleared & clearX & (knownOne | sx);
  const Word value = (sv & ~held) | setValue | (adata & loaded);
  const Word undefined = (sx & ~held) | setX | clearedX | (adataX & loaded);
  sv = value;
  sx = undefined;
  // The next edge must keep what the controls set: those bits sample the state.
  dv = (dv & ~held) | (value & held);
  dx = (dx & ~held) | (undefined & held);
}

} // namespace

bool Node_DFFE::ApplyAsyncControls64() {
  const Value64 preset = ports_[kPreset]->GetValue64();
  const Value64 clear = ports_[kClear]->GetValue64();
  const Value64 aload = ports_[kAload]->GetValue64();
  if ((preset.value | clear.value | aload.value) == 0)
    return false;
  const Value64 adata = ports_[kAdata]->GetValue64();
  Value64 state = Read64(state_), data = Read64(sampledData_);
  ControlWords(preset.value, preset.x, clear.value, clear.x, aload.value, adata.value, adata.x, state.value, state.x,
               data.value, data.x);
  state = SyncX64(AtWidth64(state, width_));
  data = SyncX64(AtWidth64(data, width_));
  state_.set_planes64(state.value, state.x, state.flags);
  sampledData_.set_planes64(data.value, data.x, data.flags);
  return true;
}

bool Node_DFFE::ApplyAsyncControls() {
  if (width_ <= 64)
    return ApplyAsyncControls64();
  const NUVO_UINTEGER& preset = ports_[kPreset]->GetValue();
  const NUVO_UINTEGER& clear = ports_[kClear]->GetValue();
  const NUVO_UINTEGER& aload = ports_[kAload]->GetValue();
  const NUVO_UINTEGER& adata = ports_[kAdata]->GetValue();
  uint32_t anyAsserted = 0;
  const int words = state_.num_words();
  for (int i = 0; i < words; ++i) {
    if ((preset.word(i) | clear.word(i) | aload.word(i)) == 0)
      continue;
    uint32_t sv = state_.word(i), sx = state_.x_word(i), dv = sampledData_.word(i), dx = sampledData_.x_word(i);
    ControlWords(preset.word(i), preset.x_word(i), clear.word(i), clear.x_word(i), aload.word(i), adata.word(i),
                 adata.x_word(i), sv, sx, dv, dx);
    anyAsserted = 1;
    state_.set_word(i, sv);
    state_.set_x_word(i, sx);
    sampledData_.set_word(i, dv);
    sampledData_.set_x_word(i, dx);
  }
  if (anyAsserted == 0)
    return false;
  Frame::SyncUndefinedFlag(state_);
  Frame::SyncUndefinedFlag(sampledData_);
  return true;
}

bool Node_DFFE::Evaluate() {
  const bool wasPending = pending_;
  if (width_ <= 64) {
    const Value64 enable = ports_[kEna]->GetValue64(), data = ports_[kDatain]->GetValue64();
    sampledEnable_.set_planes64(enable.value, enable.x, enable.flags);
    sampledData_.set_planes64(data.value, data.x, data.flags);
  } else {
    sampledEnable_ = ports_[kEna]->GetValue();
    sampledData_ = ports_[kDatain]->GetValue();
  }
  const bool asyncAction = ApplyAsyncControls();
  pending_ = width_ <= 64 ? !Equal64(state_, Read64(sampledData_)) : state_ != sampledData_;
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
