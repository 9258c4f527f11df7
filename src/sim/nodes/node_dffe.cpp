/*
 * Simulates a W-bit D register with clock enable and asynchronous preset, clear and load. Evaluate
 * samples data and enable, applies any asserted control to the state and output at once, and
 * tracks pending (state differs from sampled data), telling the manager when that changes.
 * ClockHook then takes enabled sampled bits into the state and drives the output. Within 64 bits
 * the state and samples live in Value64 words read through plans, while wider registers use
 * NUVO_UINTEGERs, and Fits64 picks the path on each call. UpdatePlans must rerun after wiring
 * changes, because it decides whether the controls can be skipped.
 */
#include "sim/nodes/node_dffe.h"

#include "sim/type_labels.h"

namespace Sim {

using namespace Dffe;

namespace {
// Either name sets the single width.
const Frame::ParamRead kReads[] = {{"width", 0}, {"array_width", 0}};
}

std::string Node_DFFE::TypeLabel() const { return Labels::Node_DFFE; }

void Node_DFFE::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  width_ = Frame::ClampWidth(holders[0].GetInt(), *this);
  const int widths[] = {width_};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  out64_ = Port_Out_Con64::Exactly(ports_[kDataout]);
  outWord_ = Port_Out_Con::ExactlyWord(ports_[kDataout]);
  Frame::MakeZero(state_, width_);
  Frame::MakeZero(sampledData_, width_);
  Frame::MakeZero(sampledEnable_, width_);
  // Pending at build, so a first evaluation whose state equals the data notifies a change to idle.
  pending_ = true;
  UpdatePlans(nullptr);
}

void Node_DFFE::UpdatePlans(Port_In*) {
  dataRead_.Refresh(ports_[kDatain]);
  enableRead_.Refresh(ports_[kEna]);
  // Only the 64-bit path skips the controls; the wide path always applies them.
  asyncQuiet_ = Fits64() && Frame::ReadsZeroForGood(ports_[kPreset]) && Frame::ReadsZeroForGood(ports_[kClear]) &&
                Frame::ReadsZeroForGood(ports_[kAload]);
}

void Node_DFFE::ResetHook() {
  state_ = 0u;
  state64_ = Value64();
  // With outputHeld_ false, the next clock edge stores even an unchanged state.
  outputHeld_ = false;
}

NUVO_UINTEGER Node_DFFE::Value(const NUVO_UINTEGER& wide, const Value64& v) const {
  if (!Fits64())
    return wide;
  // Rebuilds a value of width_ bits from the three planes.
  NUVO_UINTEGER value(0u, width_);
  value.set_planes64(v.value, v.x, v.flags);
  return value;
}

bool Node_DFFE::IsCombinationalFrom(Node_Base* driver) const { return IsAsyncFrom(ports_, driver); }

void Node_DFFE::NotifyPending() { Dffe::NotifyPending(manager_, *this, pending_); }

namespace {

// The asynchronous controls on one word of any size, where some control bit
// is asserted (a 1 in its value plane).
template <typename Word>
void ControlWords(Word preset, Word presetX, Word clear, Word clearX, Word aload, Word adata, Word adataX, Word& sv,
                  Word& sx, Word& dv, Word& dx) {
  // The priority is preset over clear over load, bit by bit: preset 0b001, clear 0b011 and aload
  // 0b111 give set 0b001, cleared 0b010 and loaded 0b100.
  const Word set = preset;
  const Word cleared = clear & ~set;
  const Word loaded = aload & ~set & ~cleared;
  const Word held = set | cleared | loaded;
  // state OR preset and state AND NOT clear keep the undefined-bit rules: an
  // asserted control bit that is also undefined leaves its bit undefined
  // unless the state bit already has the value the control would give.
  const Word knownOne = sv & ~sx;
  // A known-1 state under an undefined preset stays 1; a 0 state under it becomes undefined.
  const Word setValue = set & (knownOne | ~presetX);
  const Word setX = set & presetX & ~knownOne;
  // Clearing a known 0 yields 0 even when the clear bit is undefined.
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
  // A control bit is asserted only by its value plane; one that is only undefined does not act.
  if ((preset.value | clear.value | aload.value) == 0)
    return false;
  const Value64 adata = ports_[kAdata]->GetValue64();
  Value64 state = state64_, data = data64_;
  ControlWords(preset.value, preset.x, clear.value, clear.x, aload.value, adata.value, adata.x, state.value, state.x,
               data.value, data.x);
  // Cuts to the width, brings the X flag into line and keeps only the state flags.
  state64_ = Stored64(SyncX64(AtWidth64(state, width_)));
  data64_ = Stored64(SyncX64(AtWidth64(data, width_)));
  return true;
}

bool Node_DFFE::ApplyAsyncControls() {
  const NUVO_UINTEGER& preset = ports_[kPreset]->GetValue();
  const NUVO_UINTEGER& clear = ports_[kClear]->GetValue();
  const NUVO_UINTEGER& aload = ports_[kAload]->GetValue();
  const NUVO_UINTEGER& adata = ports_[kAdata]->GetValue();
  uint32_t anyAsserted = 0;
  const int words = state_.num_words();
  for (int i = 0; i < words; ++i) {
    // Words with no asserted control bit are left as they are.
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
  // The flags are synced once, after every word is done.
  Frame::SyncUndefinedFlag(state_);
  Frame::SyncUndefinedFlag(sampledData_);
  return true;
}

inline bool Node_DFFE::Evaluate64() {
  const bool wasPending = pending_;
  enable64_ = Sample64(enableRead_, ports_[kEna]);
  data64_ = Sample64(dataRead_, ports_[kDatain]);
  // A quiet node never reads preset, clear or aload.
  const bool asyncAction = !asyncQuiet_ && ApplyAsyncControls64();
  // Compared after the controls, which may have changed data64_.
  pending_ = state64_ != data64_;
  if (pending_ != wasPending)
    NotifyPending();
  // Without an asynchronous action the output is unchanged, so the result is false.
  if (!asyncAction)
    return false;
  outputHeld_ = true;
  return StoreOut64(state64_);
}

bool Node_DFFE::Evaluate() { return Fits64() ? Evaluate64() : EvaluateWide(); }

bool Node_DFFE::EvaluateWide() {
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

// An edge that keeps the state stores nothing: the output already holds it,
// so storing it would answer "unchanged" too.
inline bool Node_DFFE::ClockHook64() {
  const Value64 before = state64_;
  // Example: enable 0b1100, data 0b1010 and state 0b0110 give 0b1000 | 0b0010 = 0b1010.
  if ((before.x | enable64_.x | data64_.x) == 0) {
    // Without an undefined bit AssignWhere64 is a plain select, and the
    // state keeps its flags but X.
    const uint64_t taken = (enable64_.value & data64_.value) | (~enable64_.value & before.value);
    state64_ = {taken & Mask64(width_), 0, before.flags & ~NUVO_UINTEGER::kFlagX & NUVO_UINTEGER::kStateFlags};
  } else {
    Frame::AssignWhere64(state64_, enable64_, data64_, width_);
    state64_ = Stored64(state64_);
  }
  // The output already holds this state, so storing again would only report no change.
  if (outputHeld_ && state64_ == before)
    return false;
  outputHeld_ = true;
  return StoreOut64(state64_);
}

bool Node_DFFE::ClockHook() { return Fits64() ? ClockHook64() : ClockHookWide(); }

bool Node_DFFE::ClockHookWide() {
  // The wide edge always stores; SetValue reports whether anything changed.
  Frame::AssignWhere(state_, sampledEnable_, sampledData_);
  return ports_[kDataout]->SetValue(state_);
}

// The cases in the one-bit register's order: a disabled register says so even
// while a control is set.
std::unique_ptr<std::string> Node_DFFE::Describe() const {
  const NUVO_UINTEGER stateValue = Value(state_, state64_), dataValue = Value(sampledData_, data64_),
                      enableValue = Value(sampledEnable_, enable64_);
  // Disabled only when every enable bit is 0.
  const bool disabled = enableValue.is_zero();
  if (!disabled && !ports_[kPreset]->IsZero())
    return Frame::FormatText("Reset to 1");
  if (!disabled && !ports_[kClear]->IsZero())
    return Frame::FormatText("Clear to 0");
  // From 17 bits up all values are shown in hex.
  if (width_ >= 17) {
    const std::string state = Frame::HexText(stateValue), data = Frame::HexText(dataValue);
    if (disabled)
      return Frame::FormatText("Disabled %s (seeing %s)  -->  holding %s", state.c_str(), data.c_str(), state.c_str());
    const std::string enable = Frame::HexText(enableValue);
    return Frame::FormatText("was %s (seeing %s enabled %s)  -->  will be %s", state.c_str(), data.c_str(),
                             enable.c_str(), data.c_str());
  }
  // Narrow values print as integers, with a note when undefined.
  const int state = static_cast<int>(stateValue.to_uint()), data = static_cast<int>(dataValue.to_uint());
  const char* stateX = stateValue.has_x() ? " (X)" : "";
  const char* dataX = dataValue.has_x() ? "(X)" : "";
  const std::string enable = Frame::HexText(enableValue);
  if (disabled)
    return Frame::FormatText("Disabled %s (seeing %d%s)  -->  holding %d%s", enable.c_str(), data, dataX, state,
                             stateX);
  return Frame::FormatText("was %d %s (seeing %d %s enabled %s)  -->  will be %d %s", state, stateX, data, dataX,
                           enable.c_str(), data, dataX);
}

} // namespace Sim
